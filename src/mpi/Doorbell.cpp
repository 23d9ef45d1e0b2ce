#include "mpi/Doorbell.hpp"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <exception>
#include <new>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora {

// One cache line per rank, so that ringing one rank does not disturb another.
struct alignas(64) Doorbell::Bell {
    std::atomic<std::uint32_t> count;
    std::atomic<std::uint32_t> sleeping;
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

namespace {

// The futex calls on memory shared between processes (not the private form).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, double seconds) {
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(seconds);
    timeout.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, &timeout, nullptr, 0);
}

void futexWake(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

} // namespace

Doorbell::Doorbell(MPI_Comm comm) {
    int size = 1;
    MPI_Comm_size(comm, &size);
    MPI_Comm_split_type(comm, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &machine_);
    void* base = nullptr;
    MPI_Win_allocate_shared(sizeof(Bell), sizeof(Bell), MPI_INFO_NULL, machine_, &base, &window_);
    own_ = new (base) Bell{};
    own_->count.store(0);
    own_->sleeping.store(0);
    // Every bell is made before anyone rings one.
    MPI_Barrier(machine_);

    MPI_Group all, here;
    MPI_Comm_group(comm, &all);
    MPI_Comm_group(machine_, &here);
    bells_.assign(static_cast<std::size_t>(size), nullptr);
    for (int r = 0; r < size; ++r) {
        int local = MPI_UNDEFINED;
        MPI_Group_translate_ranks(all, 1, &r, here, &local);
        if (local == MPI_UNDEFINED) continue;
        MPI_Aint bytes = 0;
        int unit = 0;
        void* at = nullptr;
        MPI_Win_shared_query(window_, local, &bytes, &unit, &at);
        bells_[static_cast<std::size_t>(r)] = static_cast<Bell*>(at);
    }
    MPI_Group_free(&all);
    MPI_Group_free(&here);
}

Doorbell::~Doorbell() {
    // A run that fails leaves through MPI_Abort: waiting here for ranks that
    // will never come would keep it from getting there.
    if (std::uncaught_exceptions() > 0) return;
    MPI_Barrier(machine_);
    MPI_Win_free(&window_);
    MPI_Comm_free(&machine_);
}

bool Doorbell::reaches(int rank) const {
    return rank >= 0 && static_cast<std::size_t>(rank) < bells_.size() &&
           bells_[static_cast<std::size_t>(rank)] != nullptr;
}

void Doorbell::ring(int rank) {
    if (!reaches(rank)) return;
    Bell& b = *bells_[static_cast<std::size_t>(rank)];
    b.count.fetch_add(1);
    // Seen asleep after the count moved: wake it. Asleep only later: it
    // will find the count moved and not sleep.
    if (b.sleeping.load() != 0) futexWake(b.count);
}

std::uint32_t Doorbell::ticket() const { return own_->count.load(); }

void Doorbell::sleep(std::uint32_t ticket, double seconds) {
    own_->sleeping.store(1);
    if (own_->count.load() == ticket) futexWait(own_->count, ticket, seconds);
    own_->sleeping.store(0);
}

} // namespace velmora
