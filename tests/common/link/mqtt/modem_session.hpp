// SPDX-License-Identifier: GPL-3.0-or-later
// One short session of the telemetry modem, message for message as it publishes them,
// with what each message must yield. The modem sends integers only and ends every item
// with ','. After "id:0," its standard telemetry carries only the fields that changed
// plus one group forced every cycle, so "gla" may come without "glo" and the other way
// round; every 60 s a low-priority message brings the name, the home, the times and a
// Base64 key; the mission comes as "wpno" messages from 0 (the home point, dropped) to the
// last, flagged 165, and command acknowledgements share the topic. Keys that nothing reads
// ("asl", "vsp", "acv", "bfp", "cud", "whd", "trp", "att", "css", "dls", "ggc", "pv", "bcc",
// "hal", "mfr", "pk", "id", "cmd", "cid") must pass without a word.
//
// The same messages, one a line, are the fuzzer seed
// fuzz/seeds/fuzz-mqtt-payload/modem-session; the parser test checks that they agree.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "link/mqtt/mqtt_payload_parser.hpp"

namespace modem {

struct Message {
  const char* payload;
  // What the message yields, in order: frames by their letter ("G", "O", "q"),
  // "name:<name>" and "mission:<count>".
  std::vector<std::string> outputs;
};

// The craft's home, as the controller set it at arming and the low-priority message says.
inline constexpr int32_t HOME_LAT = 515012345;
inline constexpr int32_t HOME_LON = -1234567;

inline const std::vector<Message> SESSION = {
    {"id:0,", {}},
    // At the start every field has changed: on the ground, disarmed, manual, no home yet.
    {"gla:515012345,glo:-1234567,alt:0,asl:3520,gsp:0,gsc:14,3df:1,pan:-12,ran:25,hea:270,"
     "vsp:0,bpv:1612,acv:403,cad:0,bfp:100,rsi:87,arm:0,fs:0,ftm:1,hds:0,hdr:0,ghp:120,hwh:1,"
     "nvs:0,cwn:0,wpc:3,wpv:0,cud:0,whd:0,trp:0,att:0,css:0,dls:0,ggc:0,",
     {"G", "N", "S", "X", "A"}},
    // Armed in the modem's mode 3 (altitude and position hold); "gla" is forced, "glo" has
    // not changed.
    {"gla:515012345,arm:1,ftm:3,bpv:1598,cad:3,rsi:85,", {"S"}},
    // Away from home: distance and bearing to it give a first, estimated home.
    {"gla:515013456,glo:-1234000,alt:1250,gsp:310,hea:275,pan:-40,hds:13,hdr:198,vsp:120,",
     {"O", "G", "A"}},
    // Only the latitude changed, then only the longitude: neither alone is a position.
    {"gla:515014000,alt:1500,gsp:250,bpv:1587,", {"S"}},
    {"glo:-1233900,alt:1550,hea:280,", {"A"}},
    {"pv:2,bcc:4,cs:HEXA7,hla:515012345,hlo:-1234567,hal:3520,ont:180,flt:95,ftm:3,mfr:0,"
     "pk:dL3AQGIWK0Z+a80P6/nox/1izi34dwqI0PLCOoQxIMU=,",
     {"name:HEXA7", "q", "O"}},
    {"wpno:0,la:515012345,lo:-1234567,al:0,ac:1,", {}},
    {"wpno:1,la:515020000,lo:-1230000,al:3000,ac:1,p1:5,", {}},
    {"wpno:2,la:515030000,lo:-1240000,al:3500,ac:1,", {}},
    {"wpno:3,la:515012345,lo:-1234567,al:2000,ac:4,f:165,", {}},
    // The modem has read the whole mission.
    {"gla:515014500,glo:-1233800,wpv:1,gsp:240,", {"mission:3", "G"}},
    {"cmd:ack,cid:ABC123,", {}},
    // 60 s on: the name is not sent twice.
    {"pv:2,bcc:4,cs:HEXA7,hla:515012345,hlo:-1234567,hal:3520,ont:240,flt:155,ftm:3,mfr:0,"
     "pk:dL3AQGIWK0Z+a80P6/nox/1izi34dwqI0PLCOoQxIMU=,",
     {"q", "O"}},
};

// The label of one output, as Message::outputs writes it.
inline std::string label(const MqttOutput& output) {
  if (const auto* f = std::get_if<MqttFrame>(&output))
    return std::string(1, static_cast<char>(static_cast<uint32_t>(f->cmd) & 0xFF));
  if (const auto* n = std::get_if<MqttCraftName>(&output)) return "name:" + n->name;
  return "mission:" + std::to_string(std::get<MqttMission>(output).count);
}

}  // namespace modem
