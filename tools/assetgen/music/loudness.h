// Loudness and true peak of a stereo mix, measured as upload sites and
// broadcasters do (ITU-R BS.1770): integrated loudness in LUFS, K-weighted and
// gated over 400 ms blocks; true peak in dBTP, the largest magnitude of the
// signal oversampled four times, so peaks between samples count. The master
// bus sets the music's level by these. Pure functions; any thread.
#pragma once

#include "stereo_buffer.h"

// Integrated loudness in LUFS; -infinity for silence.
double integrated_loudness(const StereoBuffer& mix, int rate);
// True peak in dBTP (0 dBTP is full scale); -infinity for silence.
double true_peak(const StereoBuffer& mix);
