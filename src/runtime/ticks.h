// The display tick: the one clock of the lesson. Every playing clip advances
// one frame per tick; sounds are accounted in ticks too.
#pragma once

namespace lesson {

constexpr int kTicksPerSecond = 24;

}  // namespace lesson
