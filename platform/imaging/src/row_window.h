#pragma once
// Rows handed from the thread that makes them (a decoder, a drawing) to a
// writer that takes them from the top. Over a ring of a few rows, a picture
// streams in memory proportional to its width; over a whole picture's
// pixels (no row's room taken twice), the writer starts while the rest is
// still being decoded. A writer that reads the rows twice (the JPEG
// writer's sample for its tables, then the file) has them made again.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "error.h"

namespace imaging {

// The rows a writer reads, from the top.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Waits until the rows above `end` are there: false when they never
    // will be (the maker failed or was stopped). The last rows wait for the
    // maker's end too: a file that turns out damaged at its end is not written.
    virtual bool Await(unsigned end) = 0;
    // Row `y`, awaited and not released.
    virtual const uint8_t* Row(unsigned y) const = 0;
    // The rows above `end` are not read again in this pass: their room may
    // take later rows, and the maker may pass over those it has not made.
    virtual void Release(unsigned end) = 0;
    // How many rows past the released ones may be awaited at once.
    virtual unsigned Held() const = 0;
    // Every row is wanted again from the top: the next pass.
    virtual void Rewind() = 0;
};

class RowWindow final : public RowSource {
public:
    // `capacity` rows of `rowBytes` at `storage`, for a picture `height`
    // rows high read in `passes` passes; a capacity of the whole height
    // leaves every row where it was made. With `alternate` the maker and the
    // writer take turns, each running only while the other waits: the
    // conversion has no core of its own for the maker.
    RowWindow(uint8_t* storage, size_t rowBytes, unsigned height, unsigned capacity, unsigned passes, bool alternate);
    RowWindow(const RowWindow&) = delete;
    RowWindow& operator=(const RowWindow&) = delete;

    // The maker's side, on one thread.
    uint8_t* Slot(unsigned y) const { return m_storage + size_t(y % m_capacity) * m_rowBytes; }
    // How many rows from `y` have their room one after another.
    unsigned Following(unsigned y) const { return m_capacity - y % m_capacity; }
    // Waits for the maker's turn before a pass: false when stopped.
    bool StartPass();
    // Waits until the rows above `end` may be written: false ends the pass
    // (stopped, or the writer wants the rows from the top again).
    bool Room(unsigned end);
    // The rows above `done` are final: false ends the pass as Room does.
    bool Made(unsigned done);
    // The first row the writer still wants.
    unsigned Wanted();
    // Whether the pass under way is the last the writer asks for.
    bool LastPass();
    // The pass ended, with how it went: true when the writer wants the rows
    // again (after waiting for it to say so or to stop).
    bool EndPass(Error error);

    // The writer's side.
    bool Await(unsigned end) override;
    const uint8_t* Row(unsigned y) const override { return Slot(y); }
    void Release(unsigned end) override;
    unsigned Held() const override { return m_capacity; }
    void Rewind() override;
    // The writer is done or gave up: the maker stops at its next row.
    void Stop();
    // How the maker's last pass ended.
    Error Result();

private:
    // Under the lock: whether the maker is to leave its pass.
    bool Leaving() const { return m_stop || m_rewound; }
    // Under the lock, on the maker's side: the writer's turn, until the
    // maker's comes back (or it is to leave its pass).
    void YieldTurn(std::unique_lock<std::mutex>& lock);

    uint8_t* const m_storage;
    const size_t m_rowBytes;
    const unsigned m_height, m_capacity, m_passes;
    const bool m_alternate;
    std::mutex m_lock;
    std::condition_variable m_changed;
    unsigned m_pass = 0;     // the maker's pass, from 0
    unsigned m_made = 0;     // rows final in this pass
    unsigned m_released = 0; // rows the writer no longer reads in this pass
    bool m_ended = false;    // the maker's pass is over
    bool m_rewound = false;  // the writer asked for the next pass; the maker has not started it
    bool m_stop = false;
    bool m_makersTurn = false; // with m_alternate: whose turn it is
    Error m_error;
};

} // namespace imaging
