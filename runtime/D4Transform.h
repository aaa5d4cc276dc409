// The integer Daubechies-4 wavelet of the sonar trace codec.
//
// One step splits the first n values into n/2 smooth values (front half) and n/2 detail values
// (back half), with the filter taps 124, 214, 57, -32 over 256 and the last pair wrapping round
// to the first; the full transform repeats the step on the smooth half down to four values. The
// taps only approximate the orthonormal filter and every product is floored by the shift, so the
// inverse gives the samples back to within a few units, not exactly. Products are formed in 64
// bits and each result is saturated to +-INT32_MAX, so no input overflows, and a magnitude can
// always be taken. Known limit: it is meant for powers of two; lengths that reach an odd level
// above three values are refused. The scratch row comes from the arena heap.
#pragma once

// One level over the first n values (n even, at least 4). Returns false, data unchanged, for any
// other n or when no scratch row can be had. Takes the kernel lock only to allocate.
bool WaveletStep(int* data, unsigned n, bool forward);

// The whole transform: forward steps on n, n/2, ... down to 4; inverse steps on the same lengths
// from the shortest up. Fewer than 4 values are left as they are (true). Returns false, data
// unchanged, when a level would be odd or no scratch row can be had. Kernel lock as WaveletStep.
bool WaveletTransform(int* data, unsigned n, bool forward);
