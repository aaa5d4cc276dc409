// Temperature conversions between the Celsius the system carries and the Fahrenheit it may show.
#pragma once

double CelsiusToFahrenheit(double celsius);
double FahrenheitToCelsius(double fahrenheit);
