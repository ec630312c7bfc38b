// The painter that draws composed pages on any Qt paint device.
