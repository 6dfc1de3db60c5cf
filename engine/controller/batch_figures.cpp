/*
 * Keeps one row per path with its state, plus a tally for each state, so the count readers need no
 * walk of the map. Every state change goes through Move, which takes one from the old state's
 * count and adds one to the new state's count. Progress and Failures walk the rows.
 */
#include "controller/batch_figures.h"

#include <algorithm>

void CBatchFigures::Reset()
{
    m_rows.clear();
    m_queued = m_converted = m_failed = m_stopped = 0;
    m_reports = 0;
}

std::int32_t& CBatchFigures::CountOf(RowState state)
{
    switch (state) {
    case RowState::Converted:
        return m_converted;
    case RowState::Failed:
        return m_failed;
    case RowState::Stopped:
        return m_stopped;
    case RowState::Queued:
        break;
    }
    return m_queued;
}

void CBatchFigures::Move(Row& row, RowState to)
{
    --CountOf(row.state);
    row.state = to;
    ++CountOf(to);
}

void CBatchFigures::Queue(const std::wstring& path, const ProgressCounter& counter)
{
    // A new row is counted as queued first, so that Move's decrement of its Queued state balances.
    // A failed row queued again moves failed from 1 to 0 and adds 1 to queued.
    auto [it, added] = m_rows.try_emplace(path);
    if (added)
        ++m_queued;
    it->second.counter = counter;
    Move(it->second, RowState::Queued);
}

void CBatchFigures::Finish(const std::wstring& path, bool converted, int errorListCode)
{
    // A result of a row the batch does not hold changes nothing.
    auto it = m_rows.find(path);
    if (it == m_rows.end())
        return;
    it->second.errorListCode = errorListCode;
    // A sequence number shared by all rows: Failures sorts by it, so a row that failed again sorts
    // by its latest report.
    it->second.reported = ++m_reports;
    Move(it->second, converted ? RowState::Converted : RowState::Failed);
}

void CBatchFigures::Stop(const std::wstring& path)
{
    // An unknown path changes nothing; a row that has already converted or failed also moves to
    // Stopped.
    if (auto it = m_rows.find(path); it != m_rows.end())
        Move(it->second, RowState::Stopped);
}

std::int32_t CBatchFigures::Progress() const
{
    if (m_rows.empty())
        return 0;
    std::int64_t sum = 0;
    for (const auto& [path, row] : m_rows) {
        // Rows at 100, 50 and 0 give 150 * 100 / 3 = 5000, that is 50.00 %.
        if (row.state != RowState::Queued)
            sum += 100;
        else if (row.counter)
            sum += std::clamp(row.counter->load(), 0, 100);
    }
    return static_cast<std::int32_t>(sum * 100 / static_cast<std::int64_t>(m_rows.size()));
}

std::vector<std::pair<int, std::wstring>> CBatchFigures::Failures() const
{
    std::vector<std::pair<std::uint64_t, const std::wstring*>> failed;
    for (const auto& [path, row] : m_rows)
        if (row.state == RowState::Failed)
            failed.emplace_back(row.reported, &path);
    std::sort(failed.begin(), failed.end());
    std::vector<std::pair<int, std::wstring>> out;
    out.reserve(failed.size());
    for (const auto& [reported, path] : failed)
        out.emplace_back(m_rows.at(*path).errorListCode, *path);
    return out;
}
