// HSAPI.dll: the restart of the HotSync Manager, which here only leaves a line in
// ROOT/restarts for whoever waits for it.
#include "hotsync/HSAPI.h"

#include "standin/RunCall.h"

using namespace standin;

int HOTSYNC_CALL HSAPI_109(int nWhat, int nHow) {
    return RunCall({"HSAPI.dll", 109}, {Argument::Number(nWhat), Argument::Number(nHow)},
                   [&](const Store& store) {
                       const std::string line =
                           std::to_string(nWhat) + ' ' + std::to_string(nHow) + '\n';
                       return store.Append("restarts", line) ? kAnswerOk : kAnswerCannotWrite;
                   });
}
