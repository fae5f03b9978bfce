#pragma once
// A message-box handler for tests: it records every text and answers from a
// script (the default button once the script is used up). Installed for its
// lifetime; safe to call from worker threads.

#include "base/MessageBox.h"

#include <deque>
#include <mutex>
#include <vector>

class ScriptedMessageBoxes
{
public:
    struct Shown
    {
        CString text;
        CString caption;
        UINT type;
    };

    ScriptedMessageBoxes()
    {
        m_previous = SetMessageBoxHandler(
            [this](const CString& text, const CString& caption, UINT type)
            { return Answer(text, caption, type); });
    }
    ~ScriptedMessageBoxes() { SetMessageBoxHandler(std::move(m_previous)); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Script(std::initializer_list<int> answers)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers.insert(m_answers.end(), answers);
    }

    // Drops the answers not used yet (a question the script expected that
    // never came).
    void ClearScript()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers.clear();
    }

    std::vector<Shown> All() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_shown;
    }

    // The texts shown so far, in order.
    std::vector<CString> Texts() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<CString> texts;
        for (const auto& s : m_shown)
            texts.push_back(s.text);
        return texts;
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_shown.size();
    }

    CString Last() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_shown.empty() ? CString() : m_shown.back().text;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shown.clear();
    }

private:
    int Answer(const CString& text, const CString& caption, UINT type)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shown.push_back({text, caption, type});
        if (m_answers.empty())
            return DefaultMessageBoxAnswer(type);
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    mutable std::mutex m_lock;
    std::vector<Shown> m_shown;
    std::deque<int> m_answers;
    MessageBoxHandler m_previous;
};
