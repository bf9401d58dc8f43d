# MQTT telemetry source (link/mqtt/tovo_mqtt.*): libmosquitto's headers only. The library
# itself, and the TLS stack it brings, is opened on the first connection to a broker
# (link/mqtt/mosquitto_library.*).
tovo_use_headers_only(tovo-common PUBLIC PkgConfig::MOSQUITTO)
