#!/usr/bin/perl
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the program's PNG icons into one Windows .ico (each image stored as PNG, which Windows reads
# since Vista): make-ico.pl out.ico size:file.png ...
use strict;
use warnings;

my $out = shift @ARGV;
my @images;
for my $arg (@ARGV) {
    my ($size, $file) = split /:/, $arg, 2;
    open my $in, '<:raw', $file or die "$file: $!\n";
    local $/;
    my $data = <$in>;
    close $in;
    push @images, [$size, $data];
}
my $offset = 6 + 16 * @images;
my $ico = pack 'vvv', 0, 1, scalar @images;
for my $image (@images) {
    my ($size, $data) = @$image;
    my $side = $size >= 256 ? 0 : $size; # 0 stands for 256
    $ico .= pack 'CCCCvvVV', $side, $side, 0, 0, 1, 32, length $data, $offset;
    $offset += length $data;
}
$ico .= $_->[1] for @images;
open my $fh, '>:raw', $out or die "$out: $!\n";
print $fh $ico;
close $fh or die "$out: $!\n";
