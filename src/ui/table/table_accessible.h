// What a screen reader finds on the painted table: the table as a pane whose children are a
// status line, the local hand's cards, the cards on the table, the score boards, the speech
// plates and the game panel (beside the real buttons), with names in the current language;
// and the sentences the status line announces as the table changes.
#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "engine/cards.h"

namespace belvane {

struct TableCues;
struct TableView;

// "Queen of hearts" in the current language.
QString CardSpokenName(TCardCode card);

// The sentences for what changed from `before` to `after` (cards played, the trump, the
// announcements on the plates); seat names from `cues`.
QStringList ViewAnnouncements(const TableView& before, const TableView& after, const TableCues& cues);
// The sentences for new cues: the trick's winner, the banner, the player's turn.
QStringList CueAnnouncements(const TableCues& before, const TableCues& after);

// Makes QAccessible build the table's interface for every TableWidget (idempotent).
void InstallTableAccessibility();

}  // namespace belvane
