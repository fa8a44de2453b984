#!/usr/bin/python3
"""Writes a tiny windowed CTC recogniser pack for the tests and benchmarks.

The model scores the first word by how loud the frame is: the mean of the
80 log-mel features, plus 6, times 4. Every other word scores -100 and the
blank 0, so each voiced burst decodes to the first word once and silence to
nothing. It is built from nothing but a few operators, so no model is ever
downloaded.

usage: make_synthetic_ctc_pack.py OUT_FOLDER WORD [WORD...]
"""
import os
import sys

import onnx
from onnx import TensorProto, helper


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, words = sys.argv[1], sys.argv[2:]
    tokens = ["\u2581" + w for w in words] + ["<blk>"]

    scalar = lambda name, value: helper.make_tensor(name, TensorProto.FLOAT, [], [value])
    nodes = [
        helper.make_node("ReduceMean", ["audio_signal"], ["mean"], axes=[1], keepdims=1),  # [N,1,T]
        helper.make_node("Transpose", ["mean"], ["frames"], perm=[0, 2, 1]),  # [N,T,1]
        helper.make_node("Add", ["frames", "six"], ["lifted"]),
        helper.make_node("Mul", ["lifted", "four"], ["word"]),
        helper.make_node("Mul", ["frames", "zero"], ["flat"]),
        helper.make_node("Add", ["flat", "minus_hundred"], ["other"]),
        helper.make_node("Concat", ["word"] + ["other"] * (len(words) - 1) + ["flat"], ["scores"], axis=2),
        helper.make_node("LogSoftmax", ["scores"], ["logprobs"], axis=2),
    ]
    graph = helper.make_graph(
        nodes,
        "synthetic_ctc",
        [
            helper.make_tensor_value_info("audio_signal", TensorProto.FLOAT, ["N", 80, "T"]),
            helper.make_tensor_value_info("length", TensorProto.INT64, ["N"]),
        ],
        [helper.make_tensor_value_info("logprobs", TensorProto.FLOAT, ["N", "T", len(tokens)])],
        initializer=[scalar("six", 6.0), scalar("four", 4.0), scalar("zero", 0.0),
                     scalar("minus_hundred", -100.0)],
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 7
    for key, value in (("vocab_size", str(len(tokens))), ("subsampling_factor", "1"),
                       ("normalize_type", "NA"), ("model_type", "EncDecCTCModelBPE")):
        entry = model.metadata_props.add()
        entry.key, entry.value = key, value
    onnx.checker.check_model(model)

    os.makedirs(out, exist_ok=True)
    onnx.save(model, os.path.join(out, "model.onnx"))
    with open(os.path.join(out, "tokens.txt"), "w", encoding="utf-8") as f:
        for index, token in enumerate(tokens):
            f.write(f"{token} {index}\n")


if __name__ == "__main__":
    main()
