#include "ui/list_outcome.h"

#include "ui/dialogs.h"

namespace {

constexpr uint32_t kRefusalBeepMs = 50;

}  // namespace

void ShowListOutcome(ListOutcome outcome) {
    switch (outcome) {
        case ListOutcome::Done: break;
        case ListOutcome::AlreadyTagged:
        case ListOutcome::NotTagged: Beep(kRefusalBeepMs); break;
        case ListOutcome::TagListFull: ShowMessage(kMsgTagListFull); break;
        case ListOutcome::SearchListFull: ShowMessage(kMsgSearchListFull); break;
    }
}
