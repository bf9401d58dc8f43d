// SPDX-License-Identifier: GPL-3.0-or-later
#include "pe_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace petest {

namespace {

// Loopback endpoints for tests of an HTTP client: a server that answers through a handler, a
// listener that never answers, and a port with no listener. HttpServer polls its listening socket
// and a stop pipe on its own thread, and reads one request per connection. It records the request
// under a mutex, because the test thread reads the list, then calls the handler and sends what it
// returns. The destructor wakes the thread through the pipe and joins it before closing the
// descriptors.
int bind_loopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, so tests running side by side do not collide;
  // getsockname then reads back the choice.
  a.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

std::string percent_decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A '%' needs two characters after it: in "%41", i + 2 is 2, below the size 3, and 'A' comes
    // out. Nearer the end it is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else if (s[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

std::string HttpRequest::param(const std::string& name) const {
  size_t start = 0;
  // The first piece with the name wins, and names are compared undecoded. With <=, an empty query
  // still gets one pass.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    std::string kv =
        query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto eq = kv.find('=');
    if (kv.substr(0, eq) == name)
      return eq == std::string::npos ? "" : percent_decode(kv.substr(eq + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

int closed_port() {
  int port = 0;
  int fd = bind_loopback(port);
  close(fd);
  return port;
}

SilentListener::SilentListener() {
  fd_ = bind_loopback(port_);
  if (listen(fd_, 8) != 0) throw std::runtime_error("listen");
}

SilentListener::~SilentListener() { close(fd_); }

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = bind_loopback(port_);
  if (listen(listen_fd_, 8) != 0) throw std::runtime_error("listen");
  if (pipe(stop_pipe_) != 0) throw std::runtime_error("pipe");
  // Started last: serve() uses the listening socket and the pipe at once.
  thread_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
  char c = 'x';
  (void)!write(stop_pipe_[1], &c, 1);
  // Waits for a connection in progress, its handler included; closing the descriptors earlier
  // would take them away from a running poll.
  thread_.join();
  close(listen_fd_);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

std::vector<HttpRequest> HttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HttpServer::serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Looked at before the listening socket, so a stop wins over a waiting client.
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        handle(fd);
        close(fd);
      }
    }
  }
}

void HttpServer::handle(int fd) {
  std::string data;
  char buf[4096];
  size_t header_end = std::string::npos;
  size_t need = 0;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return;  // a stuck client ends its connection
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    data.append(buf, static_cast<size_t>(n));
    // The whole buffer is searched, since the blank line may be split over two reads. Once it is
    // found, need stays fixed.
    if (header_end == std::string::npos) {
      header_end = data.find("\r\n\r\n");
      if (header_end == std::string::npos) continue;
      std::string lower = data.substr(0, header_end);
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      auto cl = lower.find("content-length:");
      need = cl == std::string::npos ? 0 : std::stoul(lower.substr(cl + 15));
    }
    // The 4 is the blank line's own bytes: a head of 100 bytes with a length of 20 is complete at
    // 124.
    if (data.size() >= header_end + 4 + need) break;
  }
  HttpRequest req;
  std::string head = data.substr(0, header_end);
  size_t line_end = head.find("\r\n");
  std::string first = head.substr(0, line_end);
  auto sp1 = first.find(' ');
  auto sp2 = first.find(' ', sp1 + 1);
  req.method = first.substr(0, sp1);
  std::string target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  auto q = target.find('?');
  req.path = target.substr(0, q);
  if (q != std::string::npos) req.query = target.substr(q + 1);
  size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    size_t e = head.find("\r\n", pos);
    std::string line = head.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      req.headers[name] = value;
    }
    if (e == std::string::npos) break;
    pos = e + 2;
  }
  req.body = data.substr(header_end + 4, need);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored before the handler runs, so a client holding its answer finds the request listed. The
    // lock ends first, which lets a handler call requests().
    requests_.push_back(req);
  }
  HttpResponse resp = handler_(req);
  if (resp.status == 0) return;
  std::string out = "HTTP/1.1 " + std::to_string(resp.status) + " X\r\n" +
                    "Content-Type: application/json\r\nConnection: close\r\n";
  if (resp.announce_length) out += "Content-Length: " + std::to_string(resp.body.size()) + "\r\n";
  out += "\r\n" + resp.body;
  size_t done = 0;
  while (done < out.size()) {
    // A client that stops reading closes on us: no SIGPIPE for the test.
    ssize_t n = send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace petest
