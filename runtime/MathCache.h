// MathCache: remembers the results of costly math functions in one shared table of 4096 slots.
//
// The slot is the low 32 bits of the argument's bit pattern plus the function's tag, modulo 4096;
// each slot holds one argument, tag and result, and a call that maps to a taken slot replaces it.
// An argument is matched by its bit pattern, so -0.0 and NaN arguments get their own results too.
// Every call takes the kernel lock itself (any task may call; never switches tasks).
#pragma once

class MathCache {
public:
    static double Sin(double x);
    static double Cos(double x);
    static double Asin(double x);
    static double Acos(double x);
    static double Tan(double x);
    static double Atan(double x);
    static double Exp(double x);
    static double Sqrt(double x);

    // How many results were computed rather than found, since start-up.
    static int Computations();
};
