// The standard streams made safe from the start: descriptors 0, 1 and 2 held
// open, and a reader that has gone away costing lines, not the run.
#pragma once

namespace pelmora {

// The status of a run that cannot hold its standard descriptors open: it
// ends before it opens anything, without a word.
inline constexpr int kNoStandardStreamsStatus = 1;

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, or ends
// the process with kNoStandardStreamsStatus when that fails. Called first in
// main: a socket that became descriptor 1 or 2 would carry the table or the
// error line to the service, outside TLS. Async-signal-safe.
void OpenClosedStandardStreams();

// Ignores SIGPIPE: a write to a pipe whose reader has gone (`pelmora | head`)
// fails like any other failed write, and the run still ends with status 0.
void IgnoreBrokenPipes();

}  // namespace pelmora
