// Draws the emulator's artwork with cairo and writes it as a C++ source of PNG bytes.
//
// Usage: t7drawartwork <output.cpp> [<png folder>]. The faceplate is a dark device body with
// the display bezel and a key panel on magenta (255, 0, 255), which the window leaves out of its
// shape; the body's outline is drawn without anti-aliasing, so no pink fringe is left at the
// edge. Every key has an up face and a down face (darker, its label shifted as if sunk); the
// logo has one face. Positions and sizes come from the key button table itself. With a folder
// given, every image is also written there as <id>.png for looking at. Text needs a font that
// fontconfig can find ("DejaVu Sans" or its substitute).
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/KeyButtons.h"
#include "host/Lcd.h"
#include "host/artwork/Artwork.h"

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb Magenta{1.0, 0.0, 1.0};
constexpr Rgb BodyTop{0.23, 0.245, 0.27};
constexpr Rgb BodyBottom{0.125, 0.133, 0.15};
// Used to fill the outer rounded rectangle; the body is painted 3 px inside it, which leaves this
// colour as a rim.
constexpr Rgb BodyEdge{0.055, 0.06, 0.067};
constexpr Rgb Panel{0.17, 0.18, 0.205};
// Used both as the background of every key face and for the rectangles painted under the keys on
// the faceplate, so a face's margin and the well under it share one colour.
constexpr Rgb Well{0.08, 0.085, 0.095};
constexpr Rgb KeyTop{0.43, 0.45, 0.49};
constexpr Rgb KeyBottom{0.28, 0.30, 0.33};
constexpr Rgb KeyDownTop{0.18, 0.19, 0.215};
constexpr Rgb KeyDownBottom{0.24, 0.255, 0.28};
constexpr Rgb Label{0.96, 0.96, 0.96};
constexpr Rgb LabelDown{0.74, 0.75, 0.77};
// Used for the POWER label and for the " T7" of the logo.
constexpr Rgb Accent{1.0, 0.55, 0.2};

void SetColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Adds a closed sub-path of four quarter arcs, going clockwise from the top-right corner.
// cairo_new_sub_path keeps a line from joining it to the current point. r must not exceed half of
// w or half of h, or the arcs cross.
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Fills the current path with a top-to-bottom gradient and keeps the path, so the caller may
// stroke it and must otherwise clear it. The pattern can be destroyed at once because the context
// holds its own reference to it.
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

void CentredText(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb colour)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Subtracting the bearings centres the ink box rather than the origin. For example, with a
    // y_bearing of -9 and a height of 9, the baseline lands at cy + 4.5.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    SetColour(cr, colour);
    cairo_show_text(cr, text);
}

// The faces of the arrow keys carry a triangle instead of a word.
enum class Glyph { Word, Up, Down, Left, Right };

void Triangle(cairo_t* cr, Glyph glyph, double cx, double cy, Rgb colour)
{
    // With s at 8, the Up triangle runs from its tip at cy - 8 to its base at cy + 4.8 and is 16
    // wide, so its box sits 1.6 above the centre.
    const double s = 8;
    switch (glyph) {
    case Glyph::Up:
        cairo_move_to(cr, cx, cy - s);
        cairo_line_to(cr, cx + s, cy + s * 0.6);
        cairo_line_to(cr, cx - s, cy + s * 0.6);
        break;
    case Glyph::Down:
        cairo_move_to(cr, cx, cy + s);
        cairo_line_to(cr, cx + s, cy - s * 0.6);
        cairo_line_to(cr, cx - s, cy - s * 0.6);
        break;
    case Glyph::Left:
        cairo_move_to(cr, cx - s, cy);
        cairo_line_to(cr, cx + s * 0.6, cy - s);
        cairo_line_to(cr, cx + s * 0.6, cy + s);
        break;
    case Glyph::Right:
        cairo_move_to(cr, cx + s, cy);
        cairo_line_to(cr, cx - s * 0.6, cy - s);
        cairo_line_to(cr, cx - s * 0.6, cy + s);
        break;
    case Glyph::Word:
        // Returns before the path is closed and filled, because a word face has nothing to draw
        // here.
        return;
    }
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
}

struct FaceLook {
    const char* label;
    Glyph glyph;
    bool accent;
};

// Chooses by the button's name. The arrows get a glyph and no label, WAYPOINT gets WPT, and POWER
// gets the accent. Any other name becomes its own label, pointing into the table.
FaceLook LookOf(const KeyButton& button)
{
    std::string name = button.name;
    if (name == "UPARROW") return {"", Glyph::Up, false};
    if (name == "DOWNARROW") return {"", Glyph::Down, false};
    if (name == "LEFTARROW") return {"", Glyph::Left, false};
    if (name == "RIGHTARROW") return {"", Glyph::Right, false};
    if (name == "WAYPOINT") return {"WPT", Glyph::Word, false};
    if (name == "POWER") return {"POWER", Glyph::Word, true};
    return {button.name, Glyph::Word, false};
}

void DrawKeyFace(cairo_t* cr, const KeyButton& button, bool down)
{
    const double w = button.width;
    const double h = button.height;
    SetColour(cr, Well);
    // The whole surface starts in the well colour, so the 2 px margin outside the rounded face
    // matches the well painted under it on the faceplate.
    cairo_paint(cr);

    RoundedRectangle(cr, 2, 2, w - 4, h - 4, 7);
    if (down) {
        FillVertical(cr, 2, h - 2, KeyDownTop, KeyDownBottom);
        cairo_set_source_rgb(cr, 0.03, 0.03, 0.035);
    } else {
        FillVertical(cr, 2, h - 2, KeyTop, KeyBottom);
        cairo_set_source_rgb(cr, 0.06, 0.065, 0.07);
    }
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    if (down) {
        // The shadow of the key's rim on its sunk face.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 4, h - 5);
        cairo_line_to(cr, 4, 4);
        cairo_line_to(cr, w - 5, 4);
        cairo_stroke(cr);
    } else {
        // An unpressed face gets a faint highlight along its top edge, 9 px in from each side; the
        // 3.5 puts the 1 px line on pixel centres.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 9, 3.5);
        cairo_line_to(cr, w - 9, 3.5);
        cairo_stroke(cr);
    }

    FaceLook look = LookOf(button);
    // A pressed label moves 1 px right and 1 px down.
    double shift = down ? 1 : 0;
    // A pressed face uses LabelDown even for POWER, whose accent shows only while the key is up.
    Rgb colour = down ? LabelDown : look.accent ? Accent : Label;
    // Labels longer than four characters get 10.5 points instead of 12: POWER does, WPT keeps 12.
    if (look.glyph == Glyph::Word)
        CentredText(cr, look.label, w / 2 + shift, h / 2 + shift, std::string(look.label).size() > 4 ? 10.5 : 12, colour);
    else
        Triangle(cr, look.glyph, w / 2 + shift, h / 2 + shift, colour);
}

void DrawLogo(cairo_t* cr, const KeyButton& logo)
{
    SetColour(cr, Panel);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 21);
    cairo_text_extents_t word;
    cairo_text_extents(cr, "Tarnwell", &word);
    cairo_text_extents_t model;
    cairo_text_extents(cr, " T7", &model);
    // Both parts are measured in the same face and centred by their summed advances. show_text
    // moves the current point, so " T7" follows the word on one baseline, 8 px below the middle.
    double x = (logo.width - word.x_advance - model.x_advance) / 2;
    double baseline = logo.height / 2 + 8;
    cairo_move_to(cr, x, baseline);
    cairo_set_source_rgb(cr, 0.86, 0.88, 0.9);
    cairo_show_text(cr, "Tarnwell");
    SetColour(cr, Accent);
    cairo_show_text(cr, " T7");
}

void DrawFaceplate(cairo_t* cr)
{
    const double w = FaceplateWidth;
    const double h = FaceplateHeight;
    SetColour(cr, Magenta);
    cairo_paint(cr);

    // The silhouette is hard-edged: a blend of body and magenta would count as body.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    RoundedRectangle(cr, 2, 2, w - 4, h - 4, 46);
    SetColour(cr, BodyEdge);
    cairo_fill(cr);
    RoundedRectangle(cr, 5, 5, w - 10, h - 10, 43);
    FillVertical(cr, 5, h - 5, BodyTop, BodyBottom);
    // FillVertical kept the body's path. Without clearing it, the next stroke would outline the
    // body again, because RoundedRectangle only adds a sub-path.
    cairo_new_path(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);

    // At 6.5 the 1 px highlight falls on pixel centres and stays sharp.
    RoundedRectangle(cr, 6.5, 6.5, w - 13, h - 13, 42);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // The display bezel; the window paints the picture into its window.
    RoundedRectangle(cr, LcdLeft - 23, LcdTop - 24, LcdWidth + 46, LcdHeight + 48, 18);
    cairo_set_source_rgb(cr, 0.06, 0.065, 0.072);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_stroke(cr);
    RoundedRectangle(cr, LcdLeft - 8, LcdTop - 8, LcdWidth + 16, LcdHeight + 16, 6);
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.025);
    cairo_fill(cr);

    // The key panel.
    RoundedRectangle(cr, 478, 24, 155, 392, 14);
    SetColour(cr, Panel);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_stroke(cr);

    // The rocker's well and its centre boss between the four arrow keys.
    const KeyButton& left = KeyButtonTable[10];
    const KeyButton& right = KeyButtonTable[11];
    const KeyButton& up = KeyButtonTable[8];
    const KeyButton& down = KeyButtonTable[9];
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColour(cr, Well);
    // The well spans from the left key's left edge to the right key's right edge, at the left
    // key's top and height. It is hard-edged like the other key wells.
    cairo_rectangle(cr, left.x, left.y, right.x + right.width - left.x, left.height);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // The boss has a 12 px radius. It is centred horizontally on the up key and vertically halfway
    // between the up key's bottom and the down key's top.
    double cx = up.x + up.width / 2.0;
    double cy = (up.y + up.height + down.y) / 2.0;
    cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.2, 0.21, 0.235);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_stroke(cr);

    // The wells of the other keys, exactly under their faces.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColour(cr, Well);
    // Rows 0 to 7 of the table are taken as the keys other than the arrows.
    for (int i = 0; i < 8; ++i) {
        const KeyButton& b = KeyButtonTable[i];
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        cairo_fill(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

// One rendered image together with its PNG encoding, held in memory.
struct Image {
    int id;
    int width;
    int height;
    std::vector<unsigned char> png;
};

// cairo's write callback: appends each chunk to the vector passed as closure and never reports a
// failure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

template <class Draw>
bool Render(std::vector<Image>& images, int id, int width, int height, Draw draw)
{
    // An id that has already been rendered counts as success and is not drawn again, so the first
    // size and look drawn for an id win.
    for (const Image& image : images)
        if (image.id == id) return true;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Image image{id, width, height, {}};
    bool ok = cairo_surface_write_to_png_stream(surface, AppendBytes, &image.png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // A failed encoding adds nothing to the list and returns false.
    if (ok) images.push_back(std::move(image));
    return ok;
}

bool WriteSource(const char* path, const std::vector<Image>& images)
{
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) return false;
    std::fprintf(out, "// Written by t7drawartwork from host/artwork/DrawArtwork.cpp.\n");
    std::fprintf(out, "#include \"host/artwork/Artwork.h\"\n\nnamespace {\n\n");
    for (const Image& image : images) {
        std::fprintf(out, "const unsigned char Image%d[] = {", image.id);
        // Every byte is followed by a comma, which C++ allows after the last element. A new
        // indented line starts before bytes 0, 24, 48 and so on.
        for (std::size_t i = 0; i < image.png.size(); ++i)
            std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", image.png[i]);
        std::fprintf(out, "\n};\n\n");
    }
    std::fprintf(out, "}  // namespace\n\nextern const ArtworkImage ArtworkImages[] = {\n");
    for (const Image& image : images)
        std::fprintf(out, "    {%d, %d, %d, Image%d, sizeof Image%d},\n", image.id, image.width, image.height, image.id,
                     image.id);
    std::fprintf(out, "};\n\nextern const int ArtworkImageCount = %zu;\n", images.size());
    // Buffered writes can fail at close, so the result of fclose decides the result.
    return std::fclose(out) == 0;
}

bool WritePngFiles(const std::string& folder, const std::vector<Image>& images)
{
    for (const Image& image : images) {
        std::string path = folder + "/" + std::to_string(image.id) + ".png";
        FILE* out = std::fopen(path.c_str(), "wb");
        // Stops at the first file that fails; any files already written remain.
        if (out == nullptr) return false;
        bool ok = std::fwrite(image.png.data(), 1, image.png.size(), out) == image.png.size();
        if (std::fclose(out) != 0 || !ok) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.cpp> [<png folder>]\n", argv[0]);
        return 2;
    }
    std::vector<Image> images;
    // The faceplate is drawn first, so a key face given the same id would be skipped by Render.
    bool ok = Render(images, FaceplateArtwork, FaceplateWidth, FaceplateHeight, DrawFaceplate);
    for (int i = 0; i < KeyButtonCount; ++i) {
        const KeyButton& b = KeyButtonTable[i];
        // Once a render fails, the && skips every later render.
        ok = ok && Render(images, b.upFace, b.width, b.height, [&](cairo_t* cr) { DrawKeyFace(cr, b, false); });
        ok = ok && Render(images, b.downFace, b.width, b.height, [&](cairo_t* cr) { DrawKeyFace(cr, b, true); });
    }
    const KeyButton& logo = KeyButtonTable[LogoButtonIndex];
    ok = ok && Render(images, logo.upFace, logo.width, logo.height, [&](cairo_t* cr) { DrawLogo(cr, logo); });
    if (!ok) {
        std::fprintf(stderr, "%s: an image could not be drawn\n", argv[0]);
        return 1;
    }
    // The PNG folder is written only after the source file has been written successfully.
    if (!WriteSource(argv[1], images) || (argc > 2 && !WritePngFiles(argv[2], images))) {
        std::fprintf(stderr, "%s: could not write the output\n", argv[0]);
        return 1;
    }
    return 0;
}
