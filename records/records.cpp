// placeholder until the records library lands
