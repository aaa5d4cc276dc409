// The software update page's pictures: a quarter of a block received, and a header for another
// product. The page covers the whole canvas.
#include "screens/frmSoftwareUpdate.h"
#include "services/EventGeneratorServer.h"
#include "tests/ui/ScreenHarness.h"

namespace {

void PaintPage(ScreenHarness& harness, uint8_t header, uint8_t wrong, uint8_t type, uint8_t code, int32_t expected,
               int32_t received)
{
    UploadReceiver& r = EventGeneratorServer::Instance().upload;
    r.headerReceived = header;
    r.wrongProduct = wrong;
    r.productType = type;
    r.productCode = code;
    r.expectedLength = expected;
    r.bytesReceived = received;
    harness.ClearCanvas(8);
    CountedRef<frmSoftwareUpdate, DestroyScreen> page = new frmSoftwareUpdate(
        harness.Params(ViewKey{ViewTypeView, ViewKeyMiddle, SoftwareUpdateViewId}));
    page->HandleEvent(ScreenEventOpen);
    page->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
    r = UploadReceiver();
}

}  // namespace

SCREEN_PICTURE(SoftwareUpdate, "software-update")
{
    PaintPage(harness, 1, 0, UploadProductType, UploadProductCode, 20480, 5120);
}

SCREEN_PICTURE(SoftwareUpdateWrongProduct, "software-update-wrong-product")
{
    PaintPage(harness, 1, 1, 1, 55, 0, 0);
}
