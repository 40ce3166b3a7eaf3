// The answers the stand-in libraries give besides each operation's own success value. The
// program tells only success, failure and INSTAIDE_RETRY_AFTER_106 apart; the distinct codes
// show in the calls log which check refused.
#pragma once

namespace standin {

inline constexpr int kAnswerOk = 0;
inline constexpr int kAnswerUnknownUser = -1;
inline constexpr int kAnswerCannotCopy = -2;
inline constexpr int kAnswerCannotWrite = -3;
inline constexpr int kAnswerBadArgument = -4;
inline constexpr int kAnswerNoRoom = -5;
inline constexpr int kAnswerNoRoot = -6;
// More than one line of the users file holds the user's ID, so the ID names neither.
inline constexpr int kAnswerSharedId = -7;
inline constexpr int kAnswerInternalError = -99;

} // namespace standin
