/*
 * Water speed calibration screen: a CalibrationScreen given a caption, a help text and a percent
 * unit label. Its two hooks move one number between the shared calibration record and the number
 * field. LoadField bounds the field and shows calibration.speedCalibration, and TakeValue writes
 * the field's value back into that member. When the record is stored is left to CalibrationScreen,
 * which calls these hooks.
 */
#include "screens/frmSonarCalibrateSpeed.h"

#include "runtime/Rounding.h"
#include "runtime/TextMarkup.h"

namespace {

constexpr Point FormSize{220, 65};
constexpr int16_t UnitWidth = 17;
constexpr int32_t Largest = 99;

const TextGroup Caption{{Markup<"Calibrate Speed">, Markup<"Étalonner la vitesse">, Markup<"Fahrt kalibrieren">,
                         Markup<"Calibrar velocidad">, Markup<"Calibra velocità">, Markup<"Kalibrer fart">,
                         Markup<"Kalibrera fart">, Markup<"Калибровка лага">, Markup<"Kalibrace rychlosti">,
                         Markup<"Snelheid kalibreren">, Markup<"Nopeuden kalibrointi">}};

const TextGroup Help{{Markup<"Enter the percentage to increase or decrease the speed measurement.">,
                      Markup<"Entrez le pourcentage dont la mesure de vitesse doit augmenter ou diminuer.">,
                      Markup<"Geben Sie ein, um wie viel Prozent die Fahrtmessung erhöht oder verringert wird.">,
                      Markup<"Introduzca el porcentaje en que debe aumentar o disminuir la medida de velocidad.">,
                      Markup<"Inserire la percentuale di cui aumentare o diminuire la misura della velocità.">,
                      Markup<"Indtast den procent, som fartmålingen skal øges eller mindskes med.">,
                      Markup<"Ange med hur många procent fartmätningen ska ökas eller minskas.">,
                      Markup<"Введите процент, на который нужно увеличить или уменьшить измеренную скорость.">,
                      Markup<"Zadejte procento, o které se má merení rychlosti zvýsit nebo snízit.">,
                      Markup<"Voer het percentage in waarmee de snelheidsmeting hoger of lager wordt.">,
                      Markup<"Anna prosentti, jolla nopeusmittausta suurennetaan tai pienennetään.">}};

// The unit label is the same percent sign in all eleven languages, so every language shows the
// same unit in the UnitWidth of 17 given to it.
const TextGroup Percent{{Markup<"%">, Markup<"%">, Markup<"%">, Markup<"%">, Markup<"%">, Markup<"%">, Markup<"%">,
                         Markup<"%">, Markup<"%">, Markup<"%">, Markup<"%">}};

}  // namespace

const CalibrationTable frmSonarCalibrateSpeed::Form = MakeCalibrationTable(Caption, Help, UnitWidth, Percent);

frmSonarCalibrateSpeed::frmSonarCalibrateSpeed(const ScreenCreateParams& params)
    : CalibrationScreen(params, FormSize, Form, false)
{
}

void frmSonarCalibrateSpeed::LoadField(NumberField& field)
{
    // The range is set before the value, with Largest (99) as its upper figure, so SetValue works
    // against the bounds already in place.
    field.SetRange(0, Largest, 0, true);
    field.SetValue(calibration.speedCalibration);
}

// The field's value arrives as a double; RoundDoubleToShort turns it into the whole number the
// record's member holds, so no fraction is kept.
void frmSonarCalibrateSpeed::TakeValue(double value) { calibration.speedCalibration = RoundDoubleToShort(value); }
