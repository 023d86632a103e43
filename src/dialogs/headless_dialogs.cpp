/*
 * Keeps one process-wide flag and a queue of prepared answers, so that dialogs can run without a
 * window. EnableHeadlessDialogs sets both; after that a dialog tests HeadlessDialogs, prints its
 * line and takes an answer from the front of the queue. Answers are matched to dialogs by order
 * alone, so one extra or missing dialog shifts all later ones.
 */
#include "dialogs/headless_dialogs.h"

#include <cstdio>
#include <deque>

namespace quarvel::dialogs {
namespace {

struct HeadlessState {
    bool enabled = false;
    std::deque<std::string> answers;
};

HeadlessState& State() {
    static HeadlessState state;
    return state;
}

} // namespace

void EnableHeadlessDialogs(std::vector<std::string> answers) {
    State().enabled = true;
    // Replaces the queue, so a second call drops answers still left from the first.
    State().answers.assign(std::make_move_iterator(answers.begin()),
                           std::make_move_iterator(answers.end()));
}

bool HeadlessDialogs() {
    return State().enabled;
}

std::optional<std::string> TakeAnswer() {
    auto& answers = State().answers;
    if (answers.empty()) {
        return std::nullopt;
    }
    // Moved out before pop_front, which destroys the element.
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

QString HeadlessDialogLine(const QString& title, const QString& text, const QString& buttons) {
    QString flat;
    flat.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            // CR LF is one break; a lone CR is one too.
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            flat += QStringLiteral("\\n");
        } else if (c == u'\n') {
            flat += QStringLiteral("\\n");
        } else {
            flat += c;
        }
    }
    return QStringLiteral("dialog: ") + title + QStringLiteral(" | ") + flat +
           QStringLiteral(" | ") + buttons;
}

void PrintHeadlessDialog(const QString& title, const QString& text, const QString& buttons) {
    const QByteArray line = HeadlessDialogLine(title, text, buttons).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    // Without the flush, a program reading through a pipe could get the line much later.
    std::fflush(stdout);
}

} // namespace quarvel::dialogs
