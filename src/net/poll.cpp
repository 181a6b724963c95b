// The schedule of network procedures.
#include "net/poll.h"

#include "net/net.h"
#include "platform/clock.h"

namespace {

// Runs procedures once their time comes, from a list that scheduling keeps sorted, so NET_Poll
// need only look at the head.
net_poll_t* schedule;  // earliest first

}  // namespace

void NET_SchedulePoll(net_poll_t& poll, double delay_seconds)
{
    poll.time = Sys_Seconds() + delay_seconds;
    net_poll_t** link = &schedule;
    while (*link && (*link)->time < poll.time)
        link = &(*link)->next;
    poll.next = *link;
    *link = &poll;
}

void NET_Poll()
{
    NET_SetTime();
    while (schedule && schedule->time <= net_time) {
        const net_poll_t& due = *schedule;
        // Unlinked first, because the procedure may schedule the same record again.
        schedule = due.next;
        due.procedure();
    }
}
