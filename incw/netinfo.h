// The host's network parameters and adapters. No source of network
// information is bound in this system: the queries report it as not
// available (code 2) and there are no adapters.
#pragma once

#include <string>

struct NetworkParams {
    std::string host_name, domain_name;
    std::string dns_servers[3];
    unsigned node_type = 0;
    bool routing = false, arp_proxy = false, dns_enabled = false;
};

struct AdapterInfo {
    int count = 0;
    unsigned index = 0, type = 0;
    std::string name, description;
    std::string mac_address;         // 12 hexadecimal digits
    std::string mac_address_pairs;   // pairs joined by '-'
    std::string ip_address, netmask, gateway;
    bool dhcp_enabled = false, wins_enabled = false;
    std::string dhcp_server, primary_wins, secondary_wins;
    long long lease_obtained = 0, lease_expires = 0;
};

// Result codes: 0 done, 1 no record given, 2 no source of network
// information, 4 the query failed, 5 no memory.
enum { NETINFO_DONE = 0, NETINFO_NO_RECORD = 1, NETINFO_NO_SOURCE = 2, NETINFO_FAILED = 4, NETINFO_NO_MEMORY = 5 };

int get_network_params(NetworkParams *r);
void free_network_params(NetworkParams *r);
// Counts the adapters into r; with select set also fills r with the one at position.
int get_adapter_info(AdapterInfo *r, int position, int select);
void free_adapter_info(AdapterInfo *r);
int adapter_count();
