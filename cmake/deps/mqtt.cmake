# MQTT telemetry source: the broker client library. Its headers build the program; the
# program opens the library when first needed, and only tests that play a client link it.
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
