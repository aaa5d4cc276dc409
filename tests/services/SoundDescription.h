// A sound sequence as text, for the tests to compare: "T<Hz>/<ms>" a tone, "G<a>-<b>/<ms>" a glide,
// "[" a loop start, "]<count>" a loop end, "?" anything else, separated by spaces.
#pragma once

#include <string>

#include "services/SoundSequence.h"

inline std::string DescribeSound(const SoundSequence& sequence)
{
    std::string text;
    for (const SoundElement* e = sequence.Next(nullptr); e != nullptr; e = sequence.Next(e)) {
        if (!text.empty()) text += " ";
        if (e->type == SoundTone) {
            const auto& t = static_cast<const ToneElement&>(*e);
            text += "T" + std::to_string(t.frequencyHz) + "/" + std::to_string(t.durationMs);
        } else if (e->type == SoundGlide) {
            const auto& g = static_cast<const GlideElement&>(*e);
            text += "G" + std::to_string(g.startHz) + "-" + std::to_string(g.endHz) + "/" + std::to_string(g.durationMs);
        } else if (e->type == SoundLoopStart) {
            text += "[";
        } else if (e->type == SoundLoopEnd) {
            text += "]" + std::to_string(static_cast<const LoopEndElement&>(*e).repeatCount);
        } else {
            text += "?";
        }
    }
    return text;
}
