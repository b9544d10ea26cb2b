// The roles a team test logs in with: a team role and members of it, each with a password,
// made afresh on the shared test cluster (an earlier test's roles of the same names are
// dropped).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/local_pg_cluster.h"

namespace vx::test {

// `members` as (role, password) pairs. Answers the server's complaint, or "" when every role
// was made.
inline std::string MakeTeamRoles(const LocalPgCluster& cluster, const std::string& team,
                                 const std::vector<std::pair<std::string, std::string>>& members) {
  std::string make = "CREATE ROLE " + team;
  for (const auto& [member, password] : members) {
    std::string dropped = cluster.Admin("DROP ROLE IF EXISTS " + member);
    if (!dropped.empty()) return dropped;
    make += "; CREATE ROLE " + member + " LOGIN PASSWORD '" + password + "' IN ROLE " + team;
  }
  if (std::string dropped = cluster.Admin("DROP ROLE IF EXISTS " + team); !dropped.empty())
    return dropped;
  return cluster.Admin(make);
}

// A team of one member.
inline std::string MakeTeamRoles(const LocalPgCluster& cluster, const std::string& team,
                                 const std::string& member, const std::string& password) {
  return MakeTeamRoles(cluster, team, {{member, password}});
}

}  // namespace vx::test
