// A TopSpeed table on the database server, as the server's store keeps it (the tables' layout
// on the server is in server_store.h): a TableBackend that reaches the server through its
// store's connection of the calling thread and tells readers of the table of changes through
// the store's change count of that table, shared by every File of it in the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/storage/server_connection.h"
#include "runtime/storage/table_backend.h"

namespace vx::storage {

// What a server table takes from its store.
class ServerTableHome {
 public:
  virtual ~ServerTableHome() = default;
  // The calling thread's connection to the server.
  virtual ServerConnection& Thread() = 0;
  // The change count of the server table `table`, for the life of the store.
  virtual std::atomic<std::uint64_t>* Generation(const std::string& table) = 0;
};

std::unique_ptr<TableBackend> MakeServerTable(ServerTableHome& home, const File& file);

}  // namespace vx::storage
