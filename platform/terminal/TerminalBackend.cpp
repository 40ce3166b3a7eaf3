// The terminal form of every window, from the window model alone: what a dialog shows and
// offers comes from its controls (their kinds, styles and positions), never from which
// dialog it is.
//
// A modal dialog is written out once, top to bottom, and then asks until it has ended:
//
//     Terms of Agreement
//     ==================
//     ...the text of the edit box...
//
//     [I Agree] [Quit] >
//
// A shown modeless dialog is the progress line, one line redrawn in place. A message box is
// its line and a wait for Enter. All of it goes to standard error; answers come from
// standard input, a line each.
#include "platform/terminal/TerminalBackend.h"

#include "platform/ControlBytes.h"
#include "platform/WindowQueries.h"
#include "platform/terminal/StatusLine.h"
#include "platform/terminal/TerminalIo.h"
#include "platform/terminal/TerminalText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using terminal::StatusPart;

// The dialog's visible controls as a person reads them: top to bottom, then left to right.
std::vector<AfxWindow*> VisibleByPosition(AfxWindow* hDlg) {
    std::vector<AfxWindow*> controls;
    for (const auto& child : hDlg->children) {
        if (child->IsVisible())
            controls.push_back(child.get());
    }
    std::stable_sort(controls.begin(), controls.end(), [](AfxWindow* a, AfxWindow* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    return controls;
}

// What a modal dialog offers to be answered with.
struct Choices {
    std::vector<AfxWindow*> buttons; // visible, enabled push buttons in template order
    AfxWindow* hList = nullptr;      // the first visible list
    bool bInformOnly = false;        // nothing to choose: IDOK is the only answer

    int Rows() const { return hList != nullptr ? static_cast<int>(hList->rows.size()) : 0; }
};

Choices ChoicesOf(AfxWindow* hDlg) {
    Choices choices;
    for (const auto& child : hDlg->children) {
        if (!child->IsVisible())
            continue;
        if (child->kind == AfxWindowKind::Button && child->IsEnabled())
            choices.buttons.push_back(child.get());
        else if (child->kind == AfxWindowKind::ListBox && choices.hList == nullptr)
            choices.hList = child.get();
    }
    choices.bInformOnly = AfxOnlyInforms(hDlg);
    return choices;
}

std::string Underline(const std::string& heading) {
    return std::string(std::max<std::size_t>(terminal::DisplayWidth(heading), 1), '=');
}

std::string WithLineEnd(std::string text) {
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

std::string ListText(AfxWindow* hList) {
    if (hList->rows.empty())
        return "  (none)\n";
    const std::size_t nDigits = std::to_string(hList->rows.size()).size();
    std::string text;
    for (std::size_t i = 0; i < hList->rows.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        text += std::string(2 + nDigits - number.size(), ' ') + number + ". " +
                AfxMarkControlBytes(hList->rows[i]);
        if (static_cast<int>(i) == hList->nCurSel)
            text += "  (selected)";
        text += '\n';
    }
    return text;
}

// The caption as a heading, then the texts, the edit boxes and the list. Every text keeps
// its lines and nothing else: none of it can steer the terminal.
std::string DialogText(AfxWindow* hDlg, AfxWindow* hList) {
    std::string text = "\n";
    if (!hDlg->text.empty()) {
        const std::string caption = AfxMarkControlBytes(hDlg->text);
        text += caption + "\n" + Underline(caption) + "\n";
    }
    for (AfxWindow* hControl : VisibleByPosition(hDlg)) {
        switch (hControl->kind) {
        case AfxWindowKind::Static:
            if (hControl->IsEnabled())
                text += WithLineEnd(terminal::ShownLines(AfxShownText(hControl)));
            break;
        case AfxWindowKind::Edit:
            text += WithLineEnd(terminal::ShownLines(AfxShownText(hControl)));
            break;
        case AfxWindowKind::ListBox:
            if (hControl == hList)
                text += ListText(hControl);
            break;
        default:
            break;
        }
    }
    return text + "\n";
}

// A button's text as the prompt offers it and an answer names it.
std::string LabelOf(AfxWindow* hButton) {
    return AfxMarkControlBytes(AfxShownText(hButton));
}

std::string RowRange(int nRows) {
    return nRows == 1 ? "1" : "1-" + std::to_string(nRows);
}

std::string PromptText(const Choices& choices) {
    std::string prompt;
    if (choices.Rows() > 0)
        prompt += "[" + RowRange(choices.Rows()) + "] ";
    for (AfxWindow* hButton : choices.buttons)
        prompt += "[" + LabelOf(hButton) + "] ";
    return prompt + "> ";
}

// Said after an answer that names nothing offered.
std::string HintText(const Choices& choices) {
    std::vector<std::string> answers;
    if (choices.Rows() == 1)
        answers.push_back("the number 1");
    else if (choices.Rows() > 1)
        answers.push_back("a number from 1 to " + std::to_string(choices.Rows()));
    for (AfxWindow* hButton : choices.buttons)
        answers.push_back(LabelOf(hButton));
    std::string hint = "Please type ";
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i > 0)
            hint += i + 1 == answers.size() ? " or " : ", ";
        hint += answers[i];
    }
    if (answers.empty())
        hint = "Please press Enter";
    else if (choices.bInformOnly)
        hint += " (Enter alone is " + LabelOf(choices.buttons.front()) + ")";
    else
        hint += " (Enter alone cancels)";
    return hint + ".\n";
}

std::vector<StatusPart> StatusPartsOf(AfxWindow* hDlg) {
    std::vector<StatusPart> parts;
    for (AfxWindow* hControl : VisibleByPosition(hDlg)) {
        switch (hControl->kind) {
        case AfxWindowKind::Static:
        case AfxWindowKind::Edit:
            // A greyed text (a watermark) is no part of what the line tells.
            if (hControl->IsEnabled())
                parts.push_back({false, AfxShownText(hControl), 0});
            break;
        case AfxWindowKind::Progress:
            parts.push_back(
                {true,
                 {},
                 terminal::ProgressPercent(hControl->nLower, hControl->nUpper, hControl->nPos)});
            break;
        default:
            break;
        }
    }
    return parts;
}

class CTerminalBackend final : public CWindowBackend {
public:
    CTerminalBackend() : m_quiet(STDIN_FILENO), m_line(STDERR_FILENO), m_in(STDIN_FILENO) {}

    void WindowCreated(AfxWindow*) override {}

    void WindowChanged(AfxWindow* hWnd, const AfxChange& change) override {
        AfxWindow* hDlg = AfxDialogOf(hWnd);
        if (hWnd == hDlg && change.kind == AfxChange::Visibility && !hDlg->bModal) {
            if (hDlg->IsVisible()) {
                m_hStatus = hDlg;
                ShowStatus();
            } else if (hDlg == m_hStatus) {
                HideStatus();
            }
            return;
        }
        if (hDlg == m_hStatus) {
            if (m_hStatus->IsVisible())
                ShowStatus();
            return;
        }
        if (hDlg == m_hModal && ChangesWhatIsShown(change))
            m_bModalChanged = true;
    }

    void WindowDestroyed(AfxWindow* hDlg) override {
        if (hDlg == m_hStatus)
            HideStatus();
    }

    bool RunModalLoop(AfxWindow* hDlg) override {
        CPrompt prompt(*this);
        AfxWindow* hPrevious = m_hModal;
        m_hModal = hDlg;
        m_bModalChanged = true;
        while (!hDlg->bEnded) {
            const Choices choices = ChoicesOf(hDlg);
            if (m_bModalChanged) {
                m_bModalChanged = false;
                m_line.Write(DialogText(hDlg, choices.hList));
            }
            m_line.Write(PromptText(choices));
            const std::optional<std::string> answer = m_in.ReadLine();
            if (!answer) {
                m_line.Write("\n");
                PressDefault(hDlg, choices);
                // A closed input asks nothing again: the return counts as IDCANCEL.
                break;
            }
            const std::string_view text = terminal::TrimAnswer(*answer);
            if (text.empty()) {
                PressDefault(hDlg, choices);
                continue;
            }
            if (choices.hList != nullptr) {
                if (const std::optional<int> row = terminal::RowOfAnswer(text, choices.Rows())) {
                    AfxSelectRow(choices.hList, *row);
                    AfxNotify(hDlg, IDOK, BN_CLICKED);
                    continue;
                }
            }
            const auto named = std::find_if(
                choices.buttons.begin(), choices.buttons.end(), [text](AfxWindow* hButton) {
                    return terminal::AnswerNames(text, LabelOf(hButton));
                });
            if (named != choices.buttons.end()) {
                AfxNotify(hDlg, (*named)->nID, BN_CLICKED);
                continue;
            }
            m_line.Write(HintText(choices));
        }
        m_hModal = hPrevious;
        // A dialog that asked from within another: the other is shown again.
        m_bModalChanged = hPrevious != nullptr;
        return true;
    }

    int MessageBox(const char* text, const char* caption, UINT type) override {
        CPrompt prompt(*this);
        // A message box is one line: a line end in its text shows as "?" like any control.
        m_line.Write(AfxMarkControlBytes(AfxMessageBoxLine(text, caption, type)) +
                     "\nPress Enter to continue");
        if (!m_in.ReadLine())
            m_line.Write("\n");
        return IDOK;
    }

private:
    // While a question is asked: the progress line is drawn as it last was and ended above
    // it, and what is typed shows.
    class CPrompt {
    public:
        explicit CPrompt(CTerminalBackend& backend) : m_backend(backend) {
            if (m_backend.m_nPrompts++ == 0) {
                m_backend.m_line.EndLine();
                if (m_backend.m_quiet.Restore())
                    m_backend.m_in.Discard();
            }
        }
        ~CPrompt() {
            if (--m_backend.m_nPrompts == 0) {
                if (m_backend.m_bStatusChanged && m_backend.m_hStatus != nullptr)
                    m_backend.m_quiet.Quiet();
                m_backend.m_bStatusChanged = false;
                m_backend.m_line.Resume();
            }
        }
        CPrompt(const CPrompt&) = delete;
        CPrompt& operator=(const CPrompt&) = delete;

    private:
        CTerminalBackend& m_backend;
    };

    static bool ChangesWhatIsShown(const AfxChange& change) {
        if (change.kind == AfxChange::Text || change.kind == AfxChange::Visibility)
            return true;
        return change.kind == AfxChange::Message &&
               (change.message == LB_ADDSTRING || change.message == LB_RESETCONTENT);
    }

    // An empty answer or the end of input: the only button of a dialog that only informs,
    // else IDCANCEL, as Escape gives it.
    static void PressDefault(AfxWindow* hDlg, const Choices& choices) {
        AfxNotify(hDlg, choices.bInformOnly ? IDOK : IDCANCEL, BN_CLICKED);
    }

    void ShowStatus() {
        if (m_nPrompts == 0)
            m_quiet.Quiet();
        else
            m_bStatusChanged = true;
        m_line.Update(StatusPartsOf(m_hStatus));
    }

    void HideStatus() {
        m_line.Erase();
        if (m_nPrompts == 0 && m_quiet.Restore())
            m_in.Discard();
        m_hStatus = nullptr;
    }

    // Destroyed in the reverse order: the line is erased first, then the echo comes back.
    terminal::CQuietInput m_quiet;
    terminal::CStatusLine m_line;
    terminal::CLineReader m_in;
    AfxWindow* m_hStatus = nullptr; // the shown modeless dialog, drawn as the progress line
    AfxWindow* m_hModal = nullptr;  // the modal dialog asking now
    bool m_bModalChanged = false;
    bool m_bStatusChanged = false; // the progress line changed while a question was asked
    int m_nPrompts = 0;
};

} // namespace

std::unique_ptr<CWindowBackend> CreateTerminalBackend() {
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDERR_FILENO) == 0)
        return nullptr;
    return std::make_unique<CTerminalBackend>();
}
