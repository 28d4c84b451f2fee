/*
 * Both queries fail for every record and write nothing to it, so adapter_count comes to 0; the
 * free functions reset a record to its defaults.
 */
#include "incw/netinfo.h"

int get_network_params(NetworkParams *r) { return r ? NETINFO_NO_SOURCE : NETINFO_NO_RECORD; }

void free_network_params(NetworkParams *r) {
    if (r) *r = NetworkParams();
}

int get_adapter_info(AdapterInfo *r, int, int) { return r ? NETINFO_NO_SOURCE : NETINFO_NO_RECORD; }

void free_adapter_info(AdapterInfo *r) {
    if (r) *r = AdapterInfo();
}

int adapter_count() {
    AdapterInfo r;
    return get_adapter_info(&r, 0, 0) == NETINFO_DONE ? r.count : 0;
}
