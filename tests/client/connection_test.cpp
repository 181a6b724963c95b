// The sign-on, commands for the server, and leaving.
#include "client/client.h"
#include "core/keys.h"
#include "net/net.h"
#include "server/server.h"
#include "tests/client/client_test.h"

using Connection = client_test;

TEST_F(Connection, AnswersEachStageOfTheSignOn)
{
    Start();
    Run("_cl_name \"Ada L\"; _cl_color 75");
    Connect();
    // Plays one stage of the server's side: delivers it, throws away what the load sent, and
    // returns what the next frame sends.
    const auto reply_to = [this](const packet& messages) {
        Deliver(messages);
        TakeSent();  // a keepalive from the load would hold up the answer
        RunFrames(1);
        return TakeSent();
    };

    EXPECT_EQ(reply_to(Packet().ServerInfo(LEVEL_MODELS).Bytes({svc_signonnum, 1})).commands,
              "upgrade NcskuXw6\n|prespawn");
    // The colour packs two numbers, 75 = 4 * 16 + 11, and is sent as the pair.
    EXPECT_EQ(reply_to(Packet({svc_signonnum, 2})).commands, "name \"Ada L\"\n|color 4 11\n|spawn ");
    const sent_messages last = reply_to(Packet({svc_signonnum, 3}));
    EXPECT_EQ(last.commands, "begin");
    EXPECT_TRUE(last.moves.empty());

    Tick();
    EXPECT_EQ(cls.signon, SIGNON_COMPLETE);
    RunFrames(5);
    EXPECT_EQ(TakeSent().moves.size(), 3u) << "the first two moves of a level stay unsent";
    EXPECT_TRUE(Contains(Run("mapname"), "\"mapname\" is \"room\""));
}

TEST_F(Connection, ForwardsCommands)
{
    Start();
    EXPECT_TRUE(Contains(Run("cmd kill"), "Can't \"cmd\", not connected"));
    Join();
    // Turns on the codes in chat. The cases show where they apply: say and say_team are expanded,
    // whatever their case, while tell goes out as typed.
    Run("cl_parsesay 1");
    for (const auto& [typed, sent] : {std::pair{"kill", "kill"},
                                      // On purpose, `cmd` forwards the words after it, not its own name.
                                      {"cmd status  now", "status  now"},
                                      {"cmd", ""},
                                      {"tell bo %h", "tell bo %h"},
                                      {"SAY I have %h", "SAY I have 100"},
                                      {"say_team $[ok$]", "say_team \"\x10ok\x11\""}}) {
        Run(typed);
        // A typed command is only queued; the next frame sends it.
        RunFrames(1);
        EXPECT_EQ(TakeSent().commands, sent) << typed;
    }
}

TEST_F(Connection, CommandsWaitForTheLineAndNeverOverflow)
{
    Join();
    Run("cmd first");
    RunFrames(1);
    Run("cmd second");
    // The first command has not been read by the test yet, so the line is busy and the second
    // stays queued however many frames pass. TakeSent frees the line.
    RunFrames(3);
    EXPECT_EQ(TakeSent().commands, "first");
    RunFrames(1);
    EXPECT_EQ(TakeSent().commands, "second");

    // One word of this length fits the outgoing buffer and two do not. Both commands run before a
    // frame can send the first.
    const std::string long_word(600, 'x');
    // Deliberately, a command that finds the outgoing buffer full is dropped; it used to overflow the buffer.
    EXPECT_TRUE(Contains(Run("cmd " + long_word + "\ncmd " + long_word), "dropped"));
    RunFrames(1);
    EXPECT_EQ(TakeSent().commands, long_word);
}

TEST_F(Connection, ALoadingClientPassesOverDatagramsAndAcceptsNoMessage)
{
    Join();
    fixed_sizebuf<8> message;
    MSG_WriteByte(message, svc_nop);
    NET_SendUnreliable(server_end, message);
    // CL_KeepaliveMessage is what a client calls while loading, so calling it directly puts the
    // test in the middle of a load.
    EXPECT_EQ(ErrorOf(CL_KeepaliveMessage), "");

    SZ_Clear(message);
    // On purpose, a late datagram of the old level is passed over; it used to be a Host_Error that ended the game.
    MSG_WriteShort(message, svc_foundsecret);
    NET_SendUnreliable(server_end, message);
    EXPECT_EQ(ErrorOf(CL_KeepaliveMessage), "");
    RunFrames(1);
    // The frame before this would have counted the secret if the datagram had been kept for later
    // instead of dropped.
    EXPECT_EQ(cl.stats[STAT_SECRETS], 0);

    // The same bytes sent reliably are an error, since a reliable message cannot be passed over
    // without losing it.
    NET_SendMessage(server_end, message);
    EXPECT_TRUE(Contains(ErrorOf(CL_KeepaliveMessage), "received a message"));
}

TEST_F(Connection, AServersHoldOnTheMessagesEndsWithItsGame)
{
    Join();
    Deliver(Packet({svc_setpause, 2}));
    // While the hold lasts, the text is delivered but not acted on, so nothing is printed.
    EXPECT_FALSE(Contains(Deliver(Packet().Text(svc_print, "held")), "held"));
    // This is the real check. Join asserts a complete sign-on, which a hold left over from the old
    // game would block.
    Join();
}

TEST_F(Connection, PlaysALocalGameThroughALevelChange)
{
    // Starts the client without the scripted level, because here the engine runs its own server.
    StartClient();
    EnterMap("start");
    RunFrames(10);
    const vec3 start = CL_ViewEntity().origin;

    Run("bind w +forward");
    Key_Event('w', true);
    // Ten frames are half a second. The distance is bounded well below the 100 units of full
    // speed, to leave room for getting up to it.
    RunFrames(10);
    Key_Event('w', false);
    const vec3 walked = CL_ViewEntity().origin - start;
    EXPECT_GT(walked.y, 60) << "half a second northwards at up to 200 units a second";
    EXPECT_NEAR(walked.x, 0, 1);

    Run("changelevel summit");
    // Gives the new level time to load and the client time to sign on again.
    RunFrames(20);
    EXPECT_EQ(cls.signon, SIGNON_COMPLETE);
    EXPECT_TRUE(Contains(Run("mapname"), "summit"));

    Run("disconnect");
    // Leaving a local game must also shut down the server that ran it.
    EXPECT_FALSE(sv.active);
}
