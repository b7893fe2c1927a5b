// An assistant answer drawn from its parsed blocks. Every piece of the answer ends up as a text node:
// nothing is written as markup, so raw HTML, image syntax and links show as the characters they are.
import { memo, useMemo } from 'react';
import { StyleSheet, Text, View, type StyleProp, type TextStyle } from 'react-native';
import { Radius, Surface, TextColor, Typography } from '@/theme';
import { parseMarkdown, type Block, type Inline } from './markdown';

function Spans({ spans }: { spans: Inline[] }) {
  return (
    <>
      {spans.map((s, i) => {
        switch (s.type) {
          case 'text':
            return s.text;
          case 'bold':
            return (
              <Text key={i} style={styles.bold}>
                <Spans spans={s.children} />
              </Text>
            );
          case 'italic':
            return (
              <Text key={i} style={styles.italic}>
                <Spans spans={s.children} />
              </Text>
            );
          case 'code':
            return (
              <Text key={i} style={styles.inlineCode}>
                {s.text}
              </Text>
            );
        }
      })}
    </>
  );
}

const HEADING = { 1: Typography.h1, 2: Typography.h2, 3: Typography.h3 } as const;

function BlockView({ block, style }: { block: Block; style?: StyleProp<TextStyle> }) {
  switch (block.type) {
    case 'paragraph':
      return (
        <Text selectable style={style}>
          <Spans spans={block.inlines} />
        </Text>
      );
    case 'heading':
      return (
        <Text selectable role="heading" aria-level={block.level + 1} style={[style, HEADING[block.level], styles.bold]}>
          <Spans spans={block.inlines} />
        </Text>
      );
    case 'list':
      return (
        <View role="list" style={styles.list}>
          {block.items.map((item, i) => (
            <View key={i} role="listitem" style={styles.item}>
              <Text style={style} aria-hidden>
                {block.ordered ? `${block.start + i}.` : '\u2022'}
              </Text>
              <Text selectable style={[style, styles.itemText]}>
                <Spans spans={item} />
              </Text>
            </View>
          ))}
        </View>
      );
    case 'code':
      return (
        <Text selectable style={[style, styles.codeBlock]}>
          {block.text}
        </Text>
      );
  }
}

export const MarkdownText = memo(function MarkdownText({ text, style }: { text: string; style?: StyleProp<TextStyle> }) {
  const blocks = useMemo(() => parseMarkdown(text), [text]);
  return (
    <View style={styles.stack}>
      {blocks.map((b, i) => (
        <BlockView key={i} block={b} style={style} />
      ))}
    </View>
  );
});

const styles = StyleSheet.create({
  stack: { gap: 8 },
  bold: { fontWeight: '700' },
  italic: { fontStyle: 'italic' },
  inlineCode: { ...Typography.mono },
  list: { gap: 4 },
  item: { flexDirection: 'row', gap: 6 },
  itemText: { flexShrink: 1 },
  codeBlock: { ...Typography.mono, color: TextColor.primary, backgroundColor: Surface.sunken, borderRadius: Radius.chip, padding: 8 },
});
