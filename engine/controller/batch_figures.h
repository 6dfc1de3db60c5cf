#pragma once
// What the counter, the progress bar and the batch's closing dialog say: the
// rows the running batch holds, each once however often it was queued, and
// where each stands. A row is done when its last conversion converted or
// failed; a stopped row is not done, so a stop never makes the counter read
// as complete, but its share of the progress is finished: nothing more will
// come of it, and a batch that has ended reads 100 %. A row queued again
// within the batch counts by its new outcome only. UI thread only.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "record/image_record.h"

class CBatchFigures {
public:
    // Forgets every row: the next batch starts from nothing.
    void Reset();
    // The row joins the batch, or is queued again within it; its progress
    // is read from `counter` until it reports.
    void Queue(const std::wstring& path, const ProgressCounter& counter);
    // The row's conversion reported: converted, or failed with the error
    // list's code for it.
    void Finish(const std::wstring& path, bool converted, int errorListCode = 0);
    // The row's task was stopped before it could finish.
    void Stop(const std::wstring& path);

    std::int32_t Total() const { return static_cast<std::int32_t>(m_rows.size()); }
    std::int32_t Done() const { return m_converted + m_failed; }
    std::int32_t Converted() const { return m_converted; }
    std::int32_t Failed() const { return m_failed; }
    std::int32_t Stopped() const { return m_stopped; }
    // Hundredths of a percent over the batch's rows; 0 when it has none.
    std::int32_t Progress() const;
    // The rows that ended failed, in the order they failed: code and path.
    std::vector<std::pair<int, std::wstring>> Failures() const;

private:
    enum class RowState { Queued, Converted, Failed, Stopped };
    struct Row {
        ProgressCounter counter;
        RowState state = RowState::Queued;
        int errorListCode = 0;
        std::uint64_t reported = 0; // when it reported, for the order of failures
    };
    void Move(Row& row, RowState to);
    std::int32_t& CountOf(RowState state);

    std::unordered_map<std::wstring, Row> m_rows;
    std::int32_t m_queued = 0;
    std::int32_t m_converted = 0;
    std::int32_t m_failed = 0;
    std::int32_t m_stopped = 0;
    std::uint64_t m_reports = 0;
};
