# MQTT telemetry source (link/tovo_mqtt.*): libmosquitto.
target_link_libraries(tovo-common PUBLIC PkgConfig::MOSQUITTO)
