// Datagram sockets and name look-ups over POSIX.
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netipx/ipx.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <thread>

namespace {

// Provides UDP and IPX datagram sockets and name look-ups, gathered in the table sys_sockets.
// Addresses are kept in host byte order; ToSystem and FromSystem convert them at the border to the
// system calls. Sockets never block, and TransferResult sorts failed transfers into passing and
// lasting ones. Look-ups can block, so LookUp runs them on a thread of their own while the caller
// waits in short steps.
constexpr int MACHINE_NAME_SIZE = 256;
constexpr std::chrono::milliseconds LOOKUP_HOOK_INTERVAL{10};

// An address in the system's form.
struct system_address {
    sockaddr_storage storage{};
    // Starts as the full capacity, which calls such as getsockname read as the room available and
    // replace with the length used.
    socklen_t size = sizeof storage;

    sockaddr* Generic() { return reinterpret_cast<sockaddr*>(&storage); }
};

// Room for the one piece of ancillary data in use: the local address of a packet.
struct alignas(cmsghdr) packet_info_space {
    // Aligned like a cmsghdr, because the CMSG macros access headers in place.
    char bytes[CMSG_SPACE(sizeof(in_pktinfo))]{};
};

template <typename Record>
Record CopyOf(const void* source)
{
    Record record;
    // Copying avoids reading the bytes through a pointer of another type, whose alignment may not
    // fit.
    std::memcpy(&record, source, sizeof record);
    return record;
}

template <typename Record>
system_address Holding(const Record& record)
{
    system_address address{.size = sizeof record};
    std::memcpy(&address.storage, &record, sizeof record);
    return address;
}

system_address ToSystem(const net_address& address)
{
    // Any family other than IPX is sent as IPv4.
    if (address.family != address_family::ipx)
        return Holding(sockaddr_in{AF_INET, htons(address.port), {htonl(address.network)}});

    sockaddr_ipx ipx{AF_IPX, htons(address.port), htonl(address.network)};
    std::memcpy(ipx.sipx_node, address.node.data(), address.node.size());
    return Holding(ipx);
}

net_address FromSystem(const sockaddr* source)
{
    if (source->sa_family == AF_INET) {
        const auto internet = CopyOf<sockaddr_in>(source);
        return {address_family::internet, ntohs(internet.sin_port), ntohl(internet.sin_addr.s_addr)};
    }
    if (source->sa_family == AF_IPX) {
        const auto ipx = CopyOf<sockaddr_ipx>(source);
        return {address_family::ipx, ntohs(ipx.sipx_port), ntohl(ipx.sipx_network), std::to_array(ipx.sipx_node)};
    }
    return {};
}

bool SwitchOn(int socket, int level, int option)
{
    const int on = 1;
    return setsockopt(socket, level, option, &on, sizeof on) == 0;
}

int TransferResult(ssize_t result)
{
    // Zero is a success too: a datagram may be empty.
    if (result >= 0)
        return static_cast<int>(result);
    // A refused connection is the late answer to an earlier packet that found no listener. The
    // socket itself still works, so this counts as passing.
    const bool passing = errno == EAGAIN || errno == EINTR || errno == ECONNREFUSED || errno == ENOBUFS;
    return passing ? SOCKET_WOULD_BLOCK : SOCKET_FAILED;
}

int Open(address_family family)
{
    constexpr int TYPE = SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC;
    if (family == address_family::ipx)
        return socket(AF_IPX, TYPE, PF_IPX);

    const int opened = socket(AF_INET, TYPE, IPPROTO_UDP);
    // Asks for the local address with each packet, which Receive stores in via. The socket is
    // still returned if the option is refused.
    if (opened != SOCKET_FAILED)
        SwitchOn(opened, IPPROTO_IP, IP_PKTINFO);
    return opened;
}

void Close(int socket)
{
    close(socket);
}

bool Bind(int socket, const net_address& address)
{
    system_address local = ToSystem(address);
    return bind(socket, local.Generic(), local.size) == 0;
}

bool AllowBroadcast(int socket)
{
    return SwitchOn(socket, SOL_SOCKET, SO_BROADCAST);
}

net_address BoundAddress(int socket)
{
    system_address local;
    return getsockname(socket, local.Generic(), &local.size) == 0 ? FromSystem(local.Generic()) : net_address{};
}

int PacketWaiting(int socket)
{
    pollfd query{.fd = socket, .events = POLLIN};
    if (poll(&query, 1, 0) < 0)
        return errno == EINTR ? 0 : SOCKET_FAILED;
    // An error pending on the socket also counts as waiting, so that Receive collects it. Only a
    // descriptor that is not open is a failure here.
    return query.revents & POLLNVAL ? SOCKET_FAILED : query.revents != 0;
}

int Receive(int socket, std::span<byte> buffer, net_address& from)
{
    system_address sender;
    packet_info_space space;
    iovec data{buffer.data(), buffer.size()};
    msghdr message{sender.Generic(), sender.size, &data, 1, space.bytes, sizeof space.bytes};
    // A datagram larger than the buffer is cut to fit, and the result is the number of bytes
    // stored.
    const int result = TransferResult(recvmsg(socket, &message, 0));
    if (result < 0)
        return result;

    // Reached only on success, so a failed call leaves the caller's address untouched.
    from = FromSystem(sender.Generic());
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    // Keeping the local address lets the caller pass this address back to Send, and the reply then
    // leaves from the address that the packet came in on.
    if (header && header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO)
        from.via = ntohl(CopyOf<in_pktinfo>(CMSG_DATA(header)).ipi_spec_dst.s_addr);
    return result;
}

int Send(int socket, byte_span packet, const net_address& to)
{
    system_address receiver = ToSystem(to);
    packet_info_space space;
    // iovec has no const form; sendmsg only reads the data.
    iovec data{const_cast<byte*>(packet.data()), packet.size()};
    msghdr message{receiver.Generic(), receiver.size, &data, 1};
    // With IP_ANY the system chooses the local address itself.
    if (to.via != IP_ANY) {
        message.msg_control = space.bytes;
        // The room must be set before CMSG_FIRSTHDR, which returns null when it is too small for a
        // header.
        message.msg_controllen = sizeof space.bytes;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        const in_pktinfo info{.ipi_spec_dst = {htonl(to.via)}};
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    return TransferResult(sendmsg(socket, &message, 0));
}

std::optional<std::string> MachineName()
{
    char name[MACHINE_NAME_SIZE]{};
    // The last byte is held back and stays zero, so that a name cut to fit still ends properly.
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return name;
}

std::vector<std::uint32_t> InterfaceAddresses()
{
    std::vector<std::uint32_t> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // True only when the interface is up and is not the loopback: both bits are masked, and
        // only the first may be set.
        const bool in_use = (entry->ifa_flags & (IFF_UP | IFF_LOOPBACK)) == IFF_UP;
        // An interface can be listed without an address, so the pointer is tested first.
        if (in_use && entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            addresses.push_back(FromSystem(entry->ifa_addr).network);
    }
    freeifaddrs(list);
    return addresses;
}

std::optional<std::uint32_t> AddressOfName(const std::string& name)
{
    // Asking for IPv4 alone guarantees that the first result is one that FromSystem can turn into
    // a 32-bit address.
    const addrinfo wanted{.ai_family = AF_INET, .ai_socktype = SOCK_DGRAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &wanted, &found) != 0)
        return std::nullopt;
    const std::uint32_t ip = FromSystem(found->ai_addr).network;
    freeaddrinfo(found);
    return ip;
}

std::optional<std::string> NameOfAddress(std::uint32_t ip)
{
    system_address address = ToSystem({.family = address_family::internet, .network = ip});
    char name[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail, where the call would otherwise return its
    // digits as text.
    if (getnameinfo(address.Generic(), address.size, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return name;
}

// The resolver cannot be interrupted, so it runs on a thread that is left to finish alone when nobody waits any more.
template <typename Answer, typename Question>
Answer LookUp(Answer (*resolver)(Question), std::type_identity_t<Question> question, lookup_hook keep_waiting)
{
    // The question is captured as a copy, because the thread may outlive this call and the
    // caller's string.
    std::packaged_task<Answer()> task([resolver, question] { return resolver(question); });
    // A future from a packaged task does not wait in its destructor, unlike one from std::async,
    // so giving up returns at once.
    std::future<Answer> answer = task.get_future();
    try {
        std::thread(std::move(task)).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    // The hook runs on the caller's thread after each interval without an answer: one that takes
    // 35 ms lets it run about three times. An answer that is ready within the first 10 ms never
    // calls it.
    while (answer.wait_for(LOOKUP_HOOK_INTERVAL) != std::future_status::ready) {
        if (!keep_waiting())
            return std::nullopt;
    }
    return answer.get();
}

}  // namespace

// The table can be changed, and the look-ups below take their resolver from it at each call, so a
// replaced entry is used from the next look-up on.
socket_layer sys_sockets{
    .open = Open,
    .close = Close,
    .bind = Bind,
    .allow_broadcast = AllowBroadcast,
    .bound_address = BoundAddress,
    .packet_waiting = PacketWaiting,
    .receive = Receive,
    .send = Send,
    .machine_name = MachineName,
    .interface_addresses = InterfaceAddresses,
    .address_of_name = AddressOfName,
    .name_of_address = NameOfAddress,
};

std::optional<std::uint32_t> Sys_LookUpAddress(const std::string& name, lookup_hook keep_waiting)
{
    return LookUp(sys_sockets.address_of_name, name, keep_waiting);
}

std::optional<std::string> Sys_LookUpName(std::uint32_t ip, lookup_hook keep_waiting)
{
    return LookUp(sys_sockets.name_of_address, ip, keep_waiting);
}

std::optional<std::uint32_t> Sys_ParseIpAddress(const char* text)
{
    in_addr address;
    if (!inet_aton(text, &address))
        return std::nullopt;
    return ntohl(address.s_addr);
}
