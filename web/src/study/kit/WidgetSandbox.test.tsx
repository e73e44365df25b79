import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { makeWidgetFigure } from '../../test/studyRecords';
import { WIDGET_DOCUMENT_POLICY, WIDGET_FRAME_POLICY } from './widgetDocument';
import { WidgetSandbox } from './WidgetSandbox';

describe('WidgetSandbox', () => {
  it('shows the widget in a frame of its own origin, with the policies and a fixed height', () => {
    render(<WidgetSandbox fig={makeWidgetFigure({ altura: '900' })} />);
    const frame = screen.getByTitle('Derivada ao vivo') as HTMLIFrameElement;
    expect(frame.tagName).toBe('IFRAME');
    expect(frame.getAttribute('sandbox')).toBe('allow-scripts');
    expect(frame.getAttribute('csp')).toBe(WIDGET_FRAME_POLICY);
    expect(frame.hasAttribute('src')).toBe(false);
    const doc = frame.getAttribute('srcdoc')!;
    expect(doc.startsWith('<!doctype html>')).toBe(true);
    expect(doc).toContain(WIDGET_DOCUMENT_POLICY);
    expect(doc).toContain('id="msg"');
    expect(frame.style.height).toBe('640px');
  });

  it.each<[string, unknown]>([
    ['plain words', 'só texto, sem marcação'],
    ['no html', undefined],
    ['a number', 42],
  ])('renders nothing for %s', (_name, html) => {
    const { container } = render(<WidgetSandbox fig={makeWidgetFigure({ html })} />);
    expect(container.innerHTML).toBe('');
  });

  it('is titled "exploração interativa" without a caption', () => {
    render(<WidgetSandbox fig={makeWidgetFigure({ caption: null })} />);
    expect(screen.getByTitle('exploração interativa')).toBeInTheDocument();
  });
});
