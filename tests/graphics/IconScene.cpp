// The icon picture (see IconScene.h for its layout). The images go through the server's store
// functions and the scheme change through its re-render, so the picture shows what a canvas
// draws from the row, not what the tables hold.
#include "IconScene.h"

#include "graphics/BuiltinBitmaps.h"
#include "graphics/Canvas.h"
#include "graphics/ColourScheme.h"
#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"

namespace {

constexpr int SceneRow = 0;
constexpr int CellWidth = 18;
constexpr int BandHeight = 22;
constexpr int Margin = 4;
constexpr int SwatchLeft = Margin + BuiltinBitmapCount * CellWidth + 4;
constexpr uint8_t Background = 7;

bool StoreBuiltins()
{
    int columns = 0;
    // columns ends up one past the highest column used by any built-in. The reserve then covers
    // every entry even if columns have gaps or come out of order.
    for (const BuiltinBitmap& image : BuiltinBitmaps) columns = image.column + 1 > columns ? image.column + 1 : columns;
    if (GraphicsReserveImages(SceneRow, columns, 0) != GraphicsDone) return false;
    for (const BuiltinBitmap& image : BuiltinBitmaps) {
        // Source images are rendered through the current scheme, while the others are packed
        // directly from their colour codes.
        int result = image.kind == BuiltinBitmapKind::SourceImage
                         ? GraphicsStoreSourceImage(SceneRow, image.column, image.bitmap, image.hotSpot)
                         : GraphicsStoreImage(SceneRow, image.column, image.bitmap, image.hotSpot);
        if (result != GraphicsDone) return false;
    }
    return true;
}

void DrawBand(Canvas& canvas, int top)
{
    canvas.FillRectWithLevel(0, top, IconSceneWidth - 1, top + BandHeight - 1, Background);
    for (int i = 0; i < BuiltinBitmapCount; ++i) {
        // Icons are centred in cells 18 pixels wide from the left margin. For example, icon 0 is
        // centred at x = 13 and icon 1 at x = 31.
        int centreX = Margin + i * CellWidth + CellWidth / 2;
        canvas.DrawIcon(centreX, top + BandHeight / 2, BuiltinBitmaps[i].column, true, false);
    }
    const int patterns[2] = {IconFillPatternA, IconFillPatternB};
    for (int i = 0; i < 2; ++i) {
        canvas.SetPattern(patterns[i]);
        int left = SwatchLeft + i * (CellWidth + 2);
        // Each swatch runs two pixels inside the band at top and bottom, and both swatches sit to
        // the right of the last icon cell.
        for (int y = top + 2; y < top + BandHeight - 2; ++y) canvas.PatternRow(left, y, left + CellWidth);
    }
}

}  // namespace

GreyImage RenderIconScene()
{
    const ImageRow* row = GraphicsResourceServer::Instance().ImageRowAt(SceneRow);
    // Row 0 already holding entries gives an empty image without touching anything, because this
    // function ends by clearing that row.
    if (row->entryCount != 0) return GreyImage();
    const int scheme = SelectedColourScheme();
    GreyImage image;
    CanvasRef canvas = new Canvas(Point(IconSceneWidth, IconSceneHeight), 0, CanvasMemoryHost);
    if (canvas && canvas->IsValid() && StoreBuiltins()) {
        canvas->FillRectWithLevel(0, 0, IconSceneWidth - 1, IconSceneHeight - 1, 0);
        canvas->SetColourCode(ColourRoleForeground, 16 + 0);
        canvas->SetColourCode(ColourRoleBackground, 16 + 13);
        canvas->SetIconSet(row);
        // Selecting Night before the second band re-renders the source images, so that band, whose
        // top is 4 + 22 + 4 = 30, shows them in night colours.
        GraphicsSelectScheme(ColourSchemeNormal);
        DrawBand(*canvas, Margin);
        GraphicsSelectScheme(ColourSchemeNightViewing);
        DrawBand(*canvas, Margin + BandHeight + Margin);
        image = CaptureCanvas(*canvas);
    }
    // The caller's scheme is restored and the row cleared on every path, including a failed canvas
    // or store.
    GraphicsSelectScheme(scheme);
    GraphicsClearImageRow(SceneRow);
    return image;
}
