// Procedures that NET_Poll runs at a later time, so that searches and queries can wait without holding up frames.
#pragma once

struct net_poll_t {
    void (*procedure)();
    double time = 0;
    net_poll_t* next = nullptr;
};

// The record must not be scheduled already. Its procedure runs once, and may schedule it again.
void NET_SchedulePoll(net_poll_t& poll, double delay_seconds);
