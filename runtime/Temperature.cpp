/*
 * These are linear conversions: 100 Celsius gives 100 × 1.8 + 32 = 212 Fahrenheit, and the reverse
 * gives 100 back.
 */
#include "runtime/Temperature.h"

double CelsiusToFahrenheit(double celsius) { return celsius * 1.8 + 32; }

double FahrenheitToCelsius(double fahrenheit) { return (fahrenheit - 32) * 0.5555555555555556; }
