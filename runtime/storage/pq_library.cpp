/*
 * Binds the libpq functions that PqLibrary lists by their exported names. The library is loaded on
 * the first request, and the same table is returned afterwards.
 */
#include "runtime/storage/pq_library.h"

#include "platform/shared_library.h"

namespace vx::storage {
namespace {

// Each Entry call looks up one exported symbol by name into the matching PqLibrary pointer. The
// strings must match libpq's exports exactly, and there is one call per member of PqLibrary.
void Fill(platform::SharedLibrary& library, PqLibrary& pq) {
  library.Entry("PQconnectdbParams", pq.connectdb_params);
  library.Entry("PQfinish", pq.finish);
  library.Entry("PQstatus", pq.status);
  library.Entry("PQerrorMessage", pq.error_message);
  library.Entry("PQsocket", pq.socket);
  library.Entry("PQconsumeInput", pq.consume_input);
  library.Entry("PQisBusy", pq.is_busy);
  library.Entry("PQsetNoticeReceiver", pq.set_notice_receiver);
  library.Entry("PQexec", pq.exec);
  library.Entry("PQprepare", pq.prepare);
  library.Entry("PQexecPrepared", pq.exec_prepared);
  library.Entry("PQenterPipelineMode", pq.enter_pipeline_mode);
  library.Entry("PQexitPipelineMode", pq.exit_pipeline_mode);
  library.Entry("PQpipelineSync", pq.pipeline_sync);
  library.Entry("PQsendPrepare", pq.send_prepare);
  library.Entry("PQsendQueryPrepared", pq.send_query_prepared);
  library.Entry("PQgetResult", pq.get_result);
  library.Entry("PQclear", pq.clear);
  library.Entry("PQresultStatus", pq.result_status);
  library.Entry("PQresultErrorField", pq.result_error_field);
  library.Entry("PQresultErrorMessage", pq.result_error_message);
  library.Entry("PQntuples", pq.ntuples);
  library.Entry("PQgetvalue", pq.getvalue);
  library.Entry("PQgetlength", pq.getlength);
  library.Entry("PQgetisnull", pq.getisnull);
  library.Entry("PQcmdStatus", pq.cmd_status);
  library.Entry("PQcmdTuples", pq.cmd_tuples);
  library.Entry("PQconninfoParse", pq.conninfo_parse);
  library.Entry("PQconninfoFree", pq.conninfo_free);
  library.Entry("PQfreemem", pq.freemem);
  library.Entry("PQnotifies", pq.notifies);
  library.Entry("PQbackendPID", pq.backend_pid);
}

}  // namespace

const PqLibrary* LoadPqLibrary(std::string* error) {
  // The function-local static is built on the first call, and the language runs that construction
  // once even when threads call together. So every caller shares one LazyLibrary, given "libpq",
  // its file name list and Fill.
  static platform::LazyLibrary<PqLibrary> pq("libpq", {"libpq.so.5"}, Fill);
  return pq.Get(error);
}

}  // namespace vx::storage
