# MQTT telemetry source (link/mqtt/tovo_mqtt.*): libmosquitto.
target_link_libraries(tovo-common PUBLIC PkgConfig::MOSQUITTO)
