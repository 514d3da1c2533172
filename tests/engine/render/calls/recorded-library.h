// The graphics library's drawing calls as a program linked with their wrappers records them: one
// line of text a call, with its arguments exactly as they were passed.
#pragma once

#include <string>
#include <vector>

// Calls are recorded while recording is on; the lines read "Name(argument,argument)", reals as the
// shortest text that reads back as the same float, points as "x y", arrays in brackets.
void RecordedCallsStart();
std::vector<std::string> RecordedCallsStop();
// A real as the lines write it.
std::string RecordedReal(float value);
