// The icon of a track source, chosen from its title.
import { FilePdf, FileText, PenNib, YoutubeLogo, type Icon } from '@phosphor-icons/react';
import { sourceIconKind, type SourceIconKind } from './trackRules';

const ICONS: Record<SourceIconKind, Icon> = { pdf: FilePdf, youtube: YoutubeLogo, pen: PenNib, text: FileText };

export interface SourceIconProps {
  titulo: string | null | undefined;
  size?: number;
}

export function SourceIcon({ titulo, size = 13 }: SourceIconProps) {
  const kind = sourceIconKind(titulo);
  const Glyph = ICONS[kind];
  return <Glyph size={size} aria-hidden="true" data-icon={kind} className="shrink-0" />;
}
