// A TCP proxy on 127.0.0.1 that holds every chunk it receives, in either direction, for a fixed
// delay before it passes it on, in the order the chunks came: a network's latency between a
// benchmark and a local server, without root or traffic shaping. A request and its answer
// then cost twice the delay, whatever their size, as a round trip over a network does.
//
// The proxy listens on a free port from its construction (port()); each connection made to it
// is forwarded to `target_port` on 127.0.0.1. A side that ends its connection ends the other
// once what it sent has been delivered. Destruction closes every connection and joins every
// thread of the proxy (an accepting one, and a reader and a writer per direction of each
// connection).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vx::bench {

class DelayProxy {
 public:
  DelayProxy(int target_port, std::chrono::microseconds delay)
      : target_port_(target_port), delay_(delay) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(listener_);
      throw std::runtime_error("the delay proxy cannot listen");
    }
    port_ = ntohs(address.sin_port);
    if (::pipe(wake_) != 0) throw std::runtime_error("the delay proxy cannot make a pipe");
    acceptor_ = std::thread([this] { Accept(); });
  }

  ~DelayProxy() {
    stopping_ = true;
    (void)!::write(wake_[1], "x", 1);
    acceptor_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& link : links_) {
      ::shutdown(link->client, SHUT_RDWR);
      ::shutdown(link->server, SHUT_RDWR);
    }
    for (auto& link : links_) link->Join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  int port() const { return port_; }

 private:
  using Clock = std::chrono::steady_clock;

  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // One direction of a connection: the reader stamps each chunk as it comes, the writer sends
  // it on once its time is up. An empty chunk is the end of the stream.
  struct Pump {
    struct Chunk {
      Clock::time_point due;
      std::vector<char> bytes;
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Chunk> chunks;
    std::thread reader, writer;

    void Start(int from, int to, std::chrono::microseconds delay) {
      reader = std::thread([this, from, delay] {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
          const ssize_t n = ::read(from, buffer.data(), buffer.size());
          Chunk chunk{Clock::now() + delay, {}};
          if (n > 0) chunk.bytes.assign(buffer.data(), buffer.data() + n);
          {
            std::lock_guard<std::mutex> lock(mutex);
            chunks.push_back(std::move(chunk));
          }
          ready.notify_one();
          if (n <= 0) return;
        }
      });
      writer = std::thread([this, to] {
        for (;;) {
          Chunk chunk;
          {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [this] { return !chunks.empty(); });
            chunk = std::move(chunks.front());
            chunks.pop_front();
          }
          std::this_thread::sleep_until(chunk.due);
          if (chunk.bytes.empty()) {
            ::shutdown(to, SHUT_WR);
            return;
          }
          std::size_t sent = 0;
          while (sent < chunk.bytes.size()) {
            const ssize_t n =
                ::send(to, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
              ::shutdown(to, SHUT_RDWR);
              return;
            }
            sent += static_cast<std::size_t>(n);
          }
        }
      });
    }
  };

  struct Link {
    int client = -1;
    int server = -1;
    Pump up, down;  // client to server, server to client
    void Join() {
      for (Pump* pump : {&up, &down}) {
        if (pump->reader.joinable()) pump->reader.join();
        if (pump->writer.joinable()) pump->writer.join();
      }
      ::close(client);
      ::close(server);
    }
  };

  void Accept() {
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (stopping_ || (fds[1].revents & POLLIN)) return;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      const int server = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in target = Loopback(target_port_);
      if (::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        ::close(client);
        ::close(server);
        continue;
      }
      // Chunks go on as they come, each after the same delay: no batching of our own.
      const int on = 1;
      ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      auto link = std::make_unique<Link>();
      link->client = client;
      link->server = server;
      link->up.Start(client, server, delay_);
      link->down.Start(server, client, delay_);
      std::lock_guard<std::mutex> lock(mutex_);
      links_.push_back(std::move(link));
    }
  }

  int target_port_;
  std::chrono::microseconds delay_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Link>> links_;
};

}  // namespace vx::bench
