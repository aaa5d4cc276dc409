/*
 * Edits the keel offset in a CalibrationScreen number field. LoadField reads the units record into
 * `units`, labels the field with the depth unit's abbreviation and shows the calibration's offset
 * multiplied by that unit's factor. TakeValue divides the typed value by the factor of the same
 * unit to store it. TakeValue reads the unit from the copy LoadField made, so it depends on
 * LoadField having run first.
 */
#include "screens/frmSonarKeelOffset.h"

#include "runtime/TextMarkup.h"
#include "services/EventGeneratorRecords.h"
#include "services/UnitsSettings.h"
#include "sonar/DepthUnitTexts.h"

namespace {

// Width and height of the form, handed to CalibrationScreen.
constexpr Point FormSize{233, 65};
// Width of the unit label beside the number field, built into Form.
constexpr int16_t UnitWidth = 33;

const TextGroup Caption{{Markup<"Keel Offset">, Markup<"Décalage de quille">, Markup<"Kieloffset">,
                         Markup<"Desfase de quilla">, Markup<"Offset della chiglia">, Markup<"Køloffset">,
                         Markup<"Kölavstånd">, Markup<"Смещение киля">, Markup<"Posun kýlu">, Markup<"Kielafstand">,
                         Markup<"Kölin syvyysero">}};

const TextGroup Help{{Markup<"Sets the difference in depth of the keel from the transducer.">,
                      Markup<"Règle la différence de profondeur entre la quille et la sonde.">,
                      Markup<"Legt den Tiefenunterschied zwischen Kiel und Geber fest.">,
                      Markup<"Ajusta la diferencia de profundidad entre la quilla y el transductor.">,
                      Markup<"Imposta la differenza di profondità tra la chiglia e il trasduttore.">,
                      Markup<"Indstiller dybdeforskellen mellem kølen og giveren.">,
                      Markup<"Ställer in djupskillnaden mellan kölen och givaren.">,
                      Markup<"Задаёт разницу глубины между килем и датчиком.">,
                      Markup<"Nastaví rozdíl hloubky mezi kýlem a sondou.">,
                      Markup<"Stelt het diepteverschil tussen de kiel en de transducer in.">,
                      Markup<"Asettaa kölin ja anturin välisen syvyyseron.">}};

}  // namespace

// The unit label starts as the feet's abbreviation; Load gives it the depth unit's.
const CalibrationTable frmSonarKeelOffset::Form = MakeCalibrationTable(Caption, Help, UnitWidth, DepthUnitAbbreviation(0));

frmSonarKeelOffset::frmSonarKeelOffset(const ScreenCreateParams& params)
    : CalibrationScreen(params, FormSize, Form, true)
{
}

void frmSonarKeelOffset::LoadField(NumberField& field)
{
    // Read again on every load so that a depth unit changed on another screen is picked up.
    // TakeValue later converts with this same copy.
    LoadUnitsRecord(owner, units);
    const int32_t unit = units.values[UnitsDepth];
    // The label is set only when the unit slot holds a control, so a form without it still loads.
    if (Control* label = ControlAt(CalibrationUnitSlot)) label->SetText(DepthUnitAbbreviation(unit).String(language));
    field.SetRange(0, KeelOffsetShownWhole, KeelOffsetShownDecimals, true);
    // The offset is kept in feet and shown in the depth unit. With a factor of 1, a stored 2.5
    // shows as 2.5.
    field.SetFloatValue(calibration.keelOffset * UnitsDepthFactor(unit));
}

void frmSonarKeelOffset::TakeValue(double value)
{
    // This reverses LoadField's conversion with the same factor: shown = feet × factor, so feet =
    // shown ÷ factor. The result is narrowed to float for the calibration record.
    calibration.keelOffset = static_cast<float>(value / UnitsDepthFactor(units.values[UnitsDepth]));
}
