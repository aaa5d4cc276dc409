// Pictures of the keel offset, speed calibration, transducer type and units screens over a
// mid-grey canvas: the keel offset of 3 ft in fathoms, a speed calibration of +10, the transducer
// form with the dual type and the notice of a fixed 200 kHz selection, the units in feet and in
// metres.
#include "runtime/RecordStream.h"
#include "screens/frmSonarCalibrateSpeed.h"
#include "screens/frmSonarKeelOffset.h"
#include "screens/frmSonarTransducerType.h"
#include "screens/frmUnitsOfMeasure.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarRecords.h"
#include "tests/screens/SonarRangeWorld.h"
#include "ui/ChoiceDialog.h"

namespace {

// Fill value passed to ClearCanvas before each picture.
constexpr uint8_t Background = 8;

// Sets only the three values the units screen edits; the rest keep UnitsRecord's defaults.
void StoreUnits(int32_t speed, int32_t temperature, int32_t depth)
{
    UnitsRecord units;
    units.values[UnitsSpeedDistance] = speed;
    units.values[UnitsTemperature] = temperature;
    units.values[UnitsDepth] = depth;
    SaveUnitsRecord(MailboxAddress(0, 0), units);
}

// The keel offset and speed calibration both reach the screens through the event generator's
// calibration.
void StoreCalibration(float keelOffset, int16_t speedCalibration)
{
    SensorCalibration calibration;
    calibration.keelOffset = keelOffset;
    calibration.speedCalibration = speedCalibration;
    EventGeneratorSetCalibration(calibration);
}

// Writes only the selection key; the automatic type stays as storage holds it.
void StoreSelection(int32_t selection)
{
    RecordStream stream;
    WriteSonarInt(stream, selection);
    DataStorageWriteRecord(TransducerTypeKey, 0, stream);
}

template <class View>
void PaintScreen(ScreenHarness& harness, int32_t id)
{
    // Clearing first keeps each picture free of the one before.
    harness.ClearCanvas(Background);
    RecordingViewFactory factory;
    CountedRef<View, DestroyScreen> screen = new View(RangeScreenParams(harness, factory, id));
    screen->HandleEvent(ScreenEventOpen);
    // The screen paints itself, and the notice, a separate view recorded by the factory, is
    // painted after it when there is one.
    screen->HandleEvent(ScreenEventPaintActive);
    if (ChoiceDialog* dialog = OpenShown<ChoiceDialog>(factory)) dialog->HandleEvent(ScreenEventPaintActive);
    // Drains the calls the open and paint produced.
    harness.TakeCalls();
}

}  // namespace

SCREEN_PICTURE(SonarKeelOffset, "sonar-keel-offset")
{
    // Depth value 1 is fathoms, so the 3.0 offset stored below shows in fathoms.
    StoreUnits(0, 0, 1);
    StoreCalibration(3.0f, 0);
    PaintScreen<frmSonarKeelOffset>(harness, SonarKeelOffsetScreenId);
}

SCREEN_PICTURE(SonarCalibrateSpeed, "sonar-calibrate-speed")
{
    StoreCalibration(0.0f, 10);
    PaintScreen<frmSonarCalibrateSpeed>(harness, SonarCalibrateSpeedScreenId);
}

SCREEN_PICTURE(SonarTransducerType, "sonar-transducer-type")
{
    // The automatic selection shows the form; with nothing written, the dual type is the one
    // selected, as the header says.
    StoreSelection(TransducerAutomatic);
    PaintScreen<frmSonarTransducerType>(harness, SonarTransducerTypeScreenId);
}

SCREEN_PICTURE(SonarTransducerNotice, "sonar-transducer-notice")
{
    // A fixed selection, so the screen completes and the picture shows its notice.
    StoreSelection(TransducerFirstOnly);
    PaintScreen<frmSonarTransducerType>(harness, SonarTransducerTypeScreenId);
}

SCREEN_PICTURE(UnitsOfMeasure, "units-of-measure")
{
    StoreUnits(0, 0, 0);
    PaintScreen<frmUnitsOfMeasure>(harness, UnitsOfMeasureScreenId);
}

SCREEN_PICTURE(UnitsOfMeasureMetres, "units-of-measure-metres")
{
    // Metric speed, Celsius and metres, in contrast with the all-zero picture above.
    StoreUnits(2, 1, 2);
    PaintScreen<frmUnitsOfMeasure>(harness, UnitsOfMeasureScreenId);
}
