#!/usr/bin/python3
"""Writes the tests' language model: a tiny llama-architecture GGUF file with
random weights (fixed seed), a byte-fallback SentencePiece vocabulary, the
turn markers as control tokens and a chat template that names them. It
says nothing sensible; it is only the smallest model llama.cpp runs fully.
Written at build time with the GGUF writer of the llama.cpp release we link,
never downloaded.

    make_fixture_model.py <gguf-py folder> <output.gguf>
"""
import sys

sys.path.insert(0, sys.argv[1])

import numpy as np  # noqa: E402
from gguf import GGUFWriter, TokenType  # noqa: E402

EMBED = 64
HEADS = 4
LAYERS = 2
FEED_FORWARD = 128
CONTEXT = 4096
TEMPLATE = ("{% for message in messages %}<start_of_turn>{{ message['role'] }}\n"
            "{{ message['content'] }}<end_of_turn>\n{% endfor %}<start_of_turn>model\n")

# Control tokens first, then the 256 bytes, then a few pieces so that common
# text does not fall back to bytes all the time.
tokens = [b"<unk>", b"<s>", b"</s>", b"<start_of_turn>", b"<end_of_turn>"]
types = [TokenType.UNKNOWN, TokenType.CONTROL, TokenType.CONTROL, TokenType.CONTROL, TokenType.CONTROL]
tokens += [f"<0x{byte:02X}>".encode() for byte in range(256)]
types += [TokenType.BYTE] * 256
pieces = ["\u2581"] + [chr(c) for c in range(ord("a"), ord("z") + 1)]
pieces += ["\u2581" + word for word in ("the", "a", "is", "and", "of", "to", "in", "it", "hall", "full")]
pieces += ["\u00e4", "\u00f6", "\u00fc", "\u00df", "\u00e9"]
tokens += [piece.encode() for piece in pieces]
types += [TokenType.NORMAL] * len(pieces)
scores = [0.0] * (5 + 256) + [-float(i) for i in range(len(pieces))]

rng = np.random.default_rng(20261228)


def weights(*shape):
    return (rng.standard_normal(shape) * 0.05).astype(np.float32)


writer = GGUFWriter(sys.argv[2], "llama")
writer.add_name("kestrovale test model")
writer.add_context_length(CONTEXT)
writer.add_embedding_length(EMBED)
writer.add_block_count(LAYERS)
writer.add_feed_forward_length(FEED_FORWARD)
writer.add_head_count(HEADS)
writer.add_head_count_kv(HEADS)
writer.add_rope_dimension_count(EMBED // HEADS)
writer.add_layer_norm_rms_eps(1e-5)
writer.add_vocab_size(len(tokens))
writer.add_tokenizer_model("llama")
writer.add_token_list(tokens)
writer.add_token_types(types)
writer.add_token_scores(scores)
writer.add_bos_token_id(1)
writer.add_eos_token_id(4)
writer.add_chat_template(TEMPLATE)

writer.add_tensor("token_embd.weight", weights(len(tokens), EMBED))
for layer in range(LAYERS):
    block = f"blk.{layer}."
    writer.add_tensor(block + "attn_norm.weight", np.ones(EMBED, dtype=np.float32))
    for name in ("attn_q", "attn_k", "attn_v", "attn_output"):
        writer.add_tensor(block + name + ".weight", weights(EMBED, EMBED))
    writer.add_tensor(block + "ffn_norm.weight", np.ones(EMBED, dtype=np.float32))
    writer.add_tensor(block + "ffn_gate.weight", weights(FEED_FORWARD, EMBED))
    writer.add_tensor(block + "ffn_up.weight", weights(FEED_FORWARD, EMBED))
    writer.add_tensor(block + "ffn_down.weight", weights(EMBED, FEED_FORWARD))
writer.add_tensor("output_norm.weight", np.ones(EMBED, dtype=np.float32))
writer.add_tensor("output.weight", weights(len(tokens), EMBED))

writer.write_header_to_file()
writer.write_kv_data_to_file()
writer.write_tensors_to_file()
writer.close()
