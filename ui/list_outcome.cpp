/*
 * Turns one list operation's answer into at most one dialog call; a value without a case shows
 * nothing.
 */
#include "ui/list_outcome.h"

#include "ui/dialogs.h"

void ShowListOutcome(ListOutcome outcome) {
    switch (outcome) {
        case ListOutcome::Done: break;
        case ListOutcome::AlreadyTagged:
        case ListOutcome::NotTagged: RefusalBeep(); break;
        case ListOutcome::TagListFull: ShowMessage(kMsgTagListFull); break;
        case ListOutcome::SearchListFull: ShowMessage(kMsgSearchListFull); break;
    }
}
