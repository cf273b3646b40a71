// SPDX-License-Identifier: MIT
// Descriptors 0, 1 and 2 held open from the start, so that no file or socket
// of the run can take one of them and receive what is meant for the user.
#pragma once

namespace pelmora::cmd {

// The status of a run that cannot hold its standard descriptors open: it
// ends before it opens anything, without a word.
inline constexpr int kNoStandardStreamsStatus = 1;

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, or ends
// the process with kNoStandardStreamsStatus when that fails. Called first in
// main: a socket that became descriptor 1 or 2 would carry the table or the
// error line to the service, outside TLS. Async-signal-safe.
void OpenClosedStandardStreams();

}  // namespace pelmora::cmd
