// A sound sequence as text, for the tests to compare: "T<Hz>/<ms>" a tone, "G<a>-<b>/<ms>" a glide,
// "[" a loop start, "]<count>" a loop end, "?" anything else, separated by spaces.
#pragma once

#include <sstream>
#include <string>

#include "services/SoundSequence.h"

inline std::string DescribeSound(const SoundSequence& sequence)
{
    std::ostringstream text;
    const char* separator = "";
    for (const SoundElement* e = sequence.Next(nullptr); e != nullptr; e = sequence.Next(e)) {
        text << separator;
        separator = " ";
        if (e->type == SoundTone) {
            const auto& t = static_cast<const ToneElement&>(*e);
            text << 'T' << t.frequencyHz << '/' << t.durationMs;
        } else if (e->type == SoundGlide) {
            const auto& g = static_cast<const GlideElement&>(*e);
            text << 'G' << g.startHz << '-' << g.endHz << '/' << g.durationMs;
        } else if (e->type == SoundLoopStart) {
            text << '[';
        } else if (e->type == SoundLoopEnd) {
            text << ']' << static_cast<const LoopEndElement&>(*e).repeatCount;
        } else {
            text << '?';
        }
    }
    return text.str();
}
