// The rules a run's settings obey, shared by the batch tool's options and the
// desktop program's settings dialog so that both refuse the same values with
// the same words.
#pragma once

namespace velmora {

// Null when secondsPerByte can be a run's setting; otherwise the message that
// refuses it. A negative cost would make messages end before they start: the
// communication time goes negative and the chart runs backwards.
const char* secondsPerByteProblem(double secondsPerByte);

} // namespace velmora
