// The roles a team test logs in with: a team role and one member of it with a password, made
// afresh on the shared test cluster (an earlier test's roles of the same names are dropped).
#pragma once

#include <string>

#include "support/local_pg_cluster.h"

namespace vx::test {

// Answers the server's complaint, or "" when both roles were made.
inline std::string MakeTeamRoles(const LocalPgCluster& cluster, const std::string& team,
                                 const std::string& member, const std::string& password) {
  for (const std::string& role : {member, team}) {
    std::string dropped = cluster.Admin("DROP ROLE IF EXISTS " + role);
    if (!dropped.empty()) return dropped;
  }
  return cluster.Admin("CREATE ROLE " + team + "; CREATE ROLE " + member + " LOGIN PASSWORD '" +
                       password + "' IN ROLE " + team);
}

}  // namespace vx::test
