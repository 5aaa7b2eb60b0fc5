#pragma once

#include <QByteArray>

// How loud 16-bit mono sound is, and making one sound as loud as another.
namespace quorvel::loudness {

// The RMS of the samples, as a fraction of full scale, between the first and the last one
// that is audible: a sound's silent ends do not make it seem quieter.
double audibleRms(const QByteArray &pcm16);

// The samples with their audible RMS brought to `target`; peaks that the gain would push past
// full scale are bent under it by a soft knee instead of clipping.
QByteArray matched(const QByteArray &pcm16, double target);

} // namespace quorvel::loudness
