// The connection between the client and the server of one process.
#include "tests/net/net_test.h"

namespace {

class Loopback : public net_test {
protected:
    Loopback()
    {
        StartNetwork({});
        client = NET_Connect("local");
        host = NET_CheckNewConnections();
    }

    vsocket* client;
    vsocket* host;
};

TEST_F(Loopback, DeliversInOrderAndHoldsTheSenderUntilItsReliableMessageIsRead)
{
    EXPECT_EQ(NET_CheckNewConnections(), nullptr);
    SendUnreliable(client, "a");
    SendReliable(client, "bcdef");
    SendUnreliable(client, "");

    EXPECT_EQ(NextMessage(host), std::pair(2, "a"s));
    EXPECT_FALSE(NET_CanSend(client));
    EXPECT_EQ(NextMessage(host), std::pair(1, "bcdef"s));
    EXPECT_TRUE(NET_CanSend(client));
    EXPECT_EQ(NextMessage(host), std::pair(2, ""s));

    AdvanceClock(1000);
    EXPECT_EQ(NET_GetMessage(host), NET_NOTHING) << "it never times out";
}

// Deliberately sized for 64000 bytes, past the old 8192 that a crowded level's sign-on outgrew, and with room kept
// for a reliable message, which queued unreliable ones could otherwise crowd out.
TEST_F(Loopback, TheLongestMessagePassesEvenWhenUnreliableOnesAreBeingDropped)
{
    int queued = 0;
    while (SendUnreliable(host, Pattern(996)) == NET_SENT)
        queued++;
    ASSERT_EQ(SendReliable(host, Pattern(64000)), NET_SENT);

    while (queued--)
        ASSERT_EQ(NextMessage(client), std::pair(2, Pattern(996)));
    EXPECT_TRUE(NextMessage(client) == std::pair(1, Pattern(64000)));
}

// On purpose, a message past the limit closes its own connection; it used to end the program.
TEST_F(Loopback, AnOverflowEndsOnlyThatConnection)
{
    SendReliable(host, Pattern(64000));
    SendReliable(host, Pattern(64000));
    EXPECT_EQ(SendReliable(host, "x"), NET_FAILED);
    EXPECT_EQ(TakeOutput(), "Loop_SendMessage: overflow\n");
    EXPECT_EQ(NET_GetMessage(host), NET_FAILED);

    NET_Close(host);
    EXPECT_FALSE(NET_CanSend(client));
    EXPECT_EQ(SendUnreliable(client, "x"), NET_FAILED);
    NET_Close(client);

    client = NET_Connect("local");
    host = NET_CheckNewConnections();
    SendReliable(host, "afresh");
    EXPECT_EQ(NextMessage(client), std::pair(1, "afresh"s));
}

TEST_F(Loopback, AClientThatLeavesBeforeItIsAcceptedNeverReachesTheServer)
{
    NET_Close(client);
    NET_Close(host);
    NET_Close(NET_Connect("local"));
    EXPECT_EQ(NET_CheckNewConnections(), nullptr);

    EXPECT_EQ(NET_Connect("LOCAL"), nullptr);
    EXPECT_NE(NET_Connect("local"), nullptr);
    EXPECT_NE(NET_CheckNewConnections(), nullptr);
}

}  // namespace
