# MQTT telemetry source: the broker client library.
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
