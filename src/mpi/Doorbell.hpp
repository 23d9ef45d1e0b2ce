// Doorbell: lets a rank that waits for a message sleep instead of polling,
// and lets the rank that sends it wake it at once. Each rank has a counter
// in memory shared by the ranks of one machine; a sender rings the counter
// of the rank it sent to, and a sleeper sleeps on its own counter (a futex)
// until it moves. Ranks on other machines cannot ring each other: who waits
// for one of them sleeps in short slices instead.
//
// Why: MPI's own waits poll, and polling ranks take the processor from the
// ranks that work — on a machine with more ranks than free cores a run
// would slow down far beyond its share of the machine.
#pragma once

#include <mpi.h>

#include <cstdint>
#include <vector>

namespace velmora {

class Doorbell {
public:
    // Collective over comm (every rank makes its bell at the same point).
    explicit Doorbell(MPI_Comm comm);
    // Collective too: every rank of the machine frees the bells together.
    ~Doorbell();
    Doorbell(const Doorbell&) = delete;
    Doorbell& operator=(const Doorbell&) = delete;

    // Whether `rank` (of comm) shares this rank's machine: then each can ring the other.
    bool reaches(int rank) const;
    // Wakes `rank` if it sleeps on its bell; does nothing for a rank of
    // another machine. Ring after the message is on its way.
    void ring(int rank);
    // This rank's counter: read it before looking for a message, then
    // sleep(ticket) does not miss a ring that came after the look.
    std::uint32_t ticket() const;
    // Sleeps until this rank's bell has rung since `ticket` was read, or
    // `seconds` pass (or a signal comes).
    void sleep(std::uint32_t ticket, double seconds);

private:
    struct Bell;
    Bell* own_ = nullptr;
    std::vector<Bell*> bells_; // by rank of comm; null for ranks of other machines
    MPI_Win window_ = MPI_WIN_NULL;
    MPI_Comm machine_ = MPI_COMM_NULL;
};

} // namespace velmora
